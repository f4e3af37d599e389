/*
 * Pins down how a value converts, answers lookups and compares, so that callers can read loosely
 * typed data without checking kinds first.
 */
#include "support/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumo {
namespace {

// Reals lose their fraction as integers, 2.75 giving 2, while NaN and 1e300 fit no 64-bit integer
// and give the fallback 99. Text is not parsed, so "12" gives fallbacks too.
TEST(Value, NumbersConvertAmongThemselvesAndOtherTypesGiveTheFallback) {
    struct Case {
        Value value;
        bool asBool;
        std::int64_t asInteger;
        double asReal;
    } cases[] = {
        {Value(true), true, 1, 1.0},
        {Value(0), false, 0, 0.0},
        {Value(-3), true, -3, -3.0},
        {Value(2.75), true, 2, 2.75},
        {Value(std::numeric_limits<double>::quiet_NaN()), true, 99, std::nan("")},
        {Value(1e300), true, 99, 1e300},
        {Value("12"), false, 99, -1.0},
        {Value(), false, 99, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.toBool(false), c.asBool);
        EXPECT_EQ(c.value.toInteger(99), c.asInteger);
        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan(c.asReal)) EXPECT_TRUE(std::isnan(c.value.toReal(-1.0)));
        else EXPECT_EQ(c.value.toReal(-1.0), c.asReal);
    }
}

// A missing key, an index past the end and a lookup on the wrong kind all give null, so lookups
// can be chained.
TEST(Value, LookupsOnTheWrongKindAnswerNull) {
    Value dict = Value::dictionary({{"a", Value::array({1, 2})}});
    EXPECT_EQ(dict["a"][1].toInteger(), 2);
    EXPECT_TRUE(dict["missing"].isNull());
    EXPECT_TRUE(dict["a"][7].isNull());
    EXPECT_TRUE(dict[0].isNull());
    EXPECT_TRUE(Value("text")["a"].isNull());
    EXPECT_TRUE(Value(3).asArray().empty());
    EXPECT_EQ(Value(3).asString(), "");
}

TEST(Value, EqualityComparesNumbersByValue) {
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value::array({1, 2}), Value::array({2, 1}));
    // Entries compare by the same numeric rule as single values.
    EXPECT_EQ(Value::dictionary({{"x", 1}}), Value::dictionary({{"x", 1.0}}));
}

}  // namespace
}  // namespace lumo
