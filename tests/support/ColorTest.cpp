/*
 * Checks the choice of black or white against a background, and that a color survives archiving
 * while unusable archives are refused.
 */
#include "support/Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumo {
namespace {

// Brightness is the largest of red, green and blue, so pure red counts as 1 and gets black. The
// limit itself belongs to black: 0.72 gives white, 0.73 black.
TEST(Color, ContrastingColorSwitchesAtBrightness073) {
    struct Case {
        Color c;
        Color expected;
    } cases[] = {
        {Color::black(), Color::white()},
        {{0.72, 0.1, 0.1, 1}, Color::white()},
        {{0.1, 0.73, 0.1, 0.2}, Color::black()},  // alpha plays no part
        {{1, 0, 0, 1}, Color::black()},
        {Color::white(), Color::black()},
    };
    for (const Case& c : cases) EXPECT_EQ(contrastingColor(c.c), c.expected) << c.c.brightness();
}

TEST(Color, ArchiveRoundTripsAndRejectsForeignValues) {
    Color c{0.25, 0.5, 0.75, 0.85};
    Color back;
    ASSERT_TRUE(unarchiveColor(archiveColor(c), back));
    EXPECT_EQ(back, c);

    Value missingAlpha = Value::dictionary({{"red", 1}, {"green", 1}, {"blue", 1}});
    Value nan = Value::dictionary({{"red", std::numeric_limits<double>::quiet_NaN()},
                                   {"green", 1}, {"blue", 1}, {"alpha", 1}});
    // A refused archive must leave the caller's color untouched, so a default set beforehand stays
    // valid.
    for (const Value& bad : {Value(), Value("red"), missingAlpha, nan}) {
        Color out = Color::white();
        EXPECT_FALSE(unarchiveColor(bad, out)) << bad.description();
        EXPECT_EQ(out, Color::white());
    }
    // Numbers out of range are clamped, not refused: 2 becomes 1 and -1 becomes 0.
    Value outOfRange = Value::dictionary({{"red", 2}, {"green", -1}, {"blue", 0.5}, {"alpha", 1}});
    ASSERT_TRUE(unarchiveColor(outOfRange, back));
    EXPECT_EQ(back, (Color{1, 0, 0.5, 1}));
}

}  // namespace
}  // namespace lumo
