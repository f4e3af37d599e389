/*
 * Checks text comparison, search and conversion on UTF-8 strings, including letters whose case
 * folding changes their length.
 */
#include "support/Unicode.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(Unicode, CaseInsensitiveComparisonFoldsBeyondAscii) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Straße", "STRASSE", 0},
        {"Äpfel", "äPFEL", 0},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", 0},
        {"apple", "Banana", -1},
        {"Zebra", "apple", 1},
        {"Écran", "ecran", 1},  // accents are not ignored
    };
    for (const Case& c : cases) {
        int r = caseInsensitiveCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(Unicode, SubstringSearchIgnoresCase) {
    EXPECT_TRUE(containsCaseInsensitive("LibreOffice Writer", "office w"));
    // ß folds to ss, so the five-letter needle matches six letters.
    EXPECT_TRUE(containsCaseInsensitive("GROSSE Datei", "große"));
    EXPECT_TRUE(containsCaseInsensitive("anything", ""));
    EXPECT_FALSE(containsCaseInsensitive("Files", "filez"));
}

TEST(Unicode, InvalidUtf8IsReplacedNotTrusted) {
    // The literal is split so that c is not read as part of the hex escape. Each bad byte becomes
    // one U+FFFD, which makes five code points.
    std::string bad = "ab\xff\xfe" "c";
    EXPECT_FALSE(isValidUtf8(bad));
    EXPECT_TRUE(isValidUtf8("Grüße"));
    std::u32string cps = toCodePoints(bad);
    ASSERT_EQ(cps.size(), 5u);
    EXPECT_EQ(cps[2], U'\uFFFD');
    EXPECT_EQ(fromCodePoints(U"日本"), "日本");
    EXPECT_EQ(lowercase("ÉCOLE"), "école");
}

}  // namespace
}  // namespace lumo
