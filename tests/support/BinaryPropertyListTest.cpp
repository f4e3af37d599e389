// Binary property lists: what libplist writes reads back whole, and damaged
// files (the ones that made libplist assert among them) are refused or read
// safely instead of ending the process.

#include "support/BinaryPropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "fakes/BinaryPlistBuilder.h"
#include "fakes/LibplistBinary.h"
#include "support/PropertyList.h"

namespace lumo {
namespace {

using lumo::testing::BinaryPlistBuilder;
using lumo::testing::libplistBinary;

// The value goes out as XML, through libplist's own parser and binary writer, and back in through
// our reader. 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that integers
// stay integers. The 300 characters need a length stored outside the marker byte, and the emoji
// needs a surrogate pair. The date has whole seconds because XML dates carry no fraction.
TEST(BinaryPropertyList, ReadsEveryKindOfValueLibplistWrites) {
    const Value original = Value::dictionary({
        {"paths", Value::array({"/usr/share/applications/a.desktop", "~/b b.desktop", "/x/a.desktop"})},
        {"count", -1},
        {"big", 9007199254740993LL},
        {"ratio", 0.85},
        {"on", true},
        {"off", false},
        {"blob", Value(ByteData{0, 1, 254, 255})},
        {"when", Value(Date{123456.0})},
        {"nested", Value::array({Value::array({"x"}), Value::dictionary({{"k", "v"}})})},
        {"unicode", "Grüße · 日本 · 😀"},
        {"long", std::string(300, 'p')},
    });
    plist_t root = nullptr;
    const std::string xml = toXmlPropertyList(original);
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    ASSERT_NE(root, nullptr);

    std::optional<Value> read = parseBinaryPropertyList(libplistBinary(root));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, original) << read->description();
}

TEST(BinaryPropertyList, KeepsTheFractionOfDatesAndReadsSmallReals) {
    BinaryPlistBuilder b;
    // The low digit of the marker is a power of two: 0x33 is a date of 2^3 = 8 bytes. They are
    // stored highest byte first, hence the loop counting down from 7.
    std::string date = "\x33";
    const double when = -978307200.25;  // 1970, a quarter second before
    std::uint64_t bits;
    std::memcpy(&bits, &when, 8);
    for (int i = 7; i >= 0; --i) date += static_cast<char>((bits >> (8 * i)) & 0xFF);
    const int d = b.object(date);
    // 0x22 is a real of 2^2 = 4 bytes. The explicit length 5 is needed because the bytes contain
    // NULs, which would end a plain literal early.
    const int r = b.object(std::string("\x22\x3f\xc0\x00\x00", 5));  // 1.5 as a 4-byte real
    const int top = b.array({d, r});
    std::optional<Value> read = parseBinaryPropertyList(b.bytes(top));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Value::array({Value(Date{when}), 1.5}));
}

TEST(BinaryPropertyList, StringsWithANulInsideAreReadWhole) {
    // libplist 2.2 asserts (exit 134) on either of these in a dictionary.
    BinaryPlistBuilder b;
    // The lengths are given because a literal alone would stop at the NUL and leave "k" and "a",
    // which test nothing.
    const int key = b.utf16(std::u16string(u"k\0y", 3));
    const int value = b.utf16(std::u16string(u"a\0b", 3));
    const int top = b.dictionary({key}, {value});
    std::optional<Value> read = parsePropertyList(b.bytes(top));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[std::string("k\0y", 3)].asString(), std::string("a\0b", 3));
}

TEST(BinaryPropertyList, RefusesDamagedFiles) {
    using Trailer = BinaryPlistBuilder::Trailer;
    struct Case {
        const char* what;
        // Built when its case runs; each case has its own builder, so object numbers start again
        // at 0.
        std::function<std::string()> bytes;
    } cases[] = {
        {"a dictionary key that is a number",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.dictionary({b.integer(5)}, {b.ascii("v")}));
         }},
        {"a string longer than the file",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.object(BinaryPlistBuilder::marker(0x5, 400) + "short"));
         }},
        {"a length that wraps when counted in UTF-16 units",
         [] {
             BinaryPlistBuilder b;
             // Doubled to bytes, this length wraps round to 2, exactly the two bytes that follow,
             // so a check made after multiplying would let it pass.
             return b.bytes(b.object(BinaryPlistBuilder::marker(0x6, 0x8000000000000001ULL) + "ab"));
         }},
        {"an array that wraps the reference count",
         [] {
             BinaryPlistBuilder b;
             // The count is 2^64 - 1. Added to a position it wraps to one less than that position,
             // which would look as if it were inside the file.
             return b.bytes(b.object(BinaryPlistBuilder::marker(0xA, ~0ULL) + "\x00"));
         }},
        {"a reference to no object",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.array({b.ascii("a"), 9}));
         }},
        {"an array that holds itself",
         [] {
             BinaryPlistBuilder b;
             b.ascii("a");
             // The string is object 0 and the array itself object 1, so its second reference leads
             // back to it.
             return b.bytes(b.array({0, 1}));
         }},
        {"the top object past the last",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.ascii("a"), [](Trailer& t) { t.topObject = 7; });
         }},
        {"an offset table beyond the end",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.ascii("a"), [](Trailer& t) { t.offsetTable = ~0ULL - 3; });
         }},
        {"an object count whose table would wrap",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.ascii("a"), [](Trailer& t) {
                 // 2^63 offsets of 2 bytes come to 2^64, which wraps to a table of 0 bytes.
                 t.objectCount = 1ULL << 63;
                 t.offsetSize = 2;
             });
         }},
        {"an offset width of three",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.ascii("a"), [](Trailer& t) { t.offsetSize = 3; });
         }},
        {"an unknown marker",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.object("\x70"));
         }},
        {"a 3-byte real",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.object("\x21\x00\x00"));
         }},
        {"sharing that expands to billions of values",
         [] {
             BinaryPlistBuilder b;
             int inner = b.ascii("x");
             // Each level holds the one below twice, so 41 small objects stand for 2^40 strings,
             // over a trillion. There is no cycle to detect; the reader has to limit how much it
             // expands.
             for (int level = 0; level < 40; ++level) inner = b.array({inner, inner});
             return b.bytes(inner);
         }},
        {"nothing but the magic", [] { return std::string("bplist00"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        EXPECT_FALSE(parseBinaryPropertyList(bytes).has_value());
        // The general entry point must refuse the bytes too, not accept them by way of another
        // format.
        EXPECT_FALSE(parsePropertyList(bytes).has_value());
    }
}

// 0xD800 needs a low surrogate after it but meets "b", and 0xDC00 has no high one before it. Each
// is replaced on its own, and the "b" between them is kept.
TEST(BinaryPropertyList, UnpairedSurrogatesBecomeReplacementCharacters) {
    BinaryPlistBuilder b;
    const int top = b.utf16(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)});
    std::optional<Value> read = parseBinaryPropertyList(b.bytes(top));
    ASSERT_TRUE(read);
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(read->asString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lumo
