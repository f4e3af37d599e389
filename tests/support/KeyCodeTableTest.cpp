/*
 * Checks how tab-separated text becomes a key code table. The first cases feed parseTabbedTable
 * and look at its columns and rows; the next build a KeyCodeTable from text or a file and look
 * rows up by tag. The table in the source tree is then held against a list of known keys, and the
 * last cases feed damaged text and read the complaints. Where the log matters, the LogCapture is
 * made before the table, since the complaints come while the table is being read.
 */
#include "support/KeyCodeTable.h"

#include <gtest/gtest.h>

#include <set>

#include "support/Log.h"

namespace lumo {
namespace {

TEST(TabbedTable, CommentsAndEmptyLinesAreSkippedAndTheFirstLineNamesTheColumns) {
    // The column names are on the third line here, so "first line" means the first one that is
    // neither empty nor a comment. "#\tnot a row" has a tab like a real row and would otherwise
    // come back with the title "#".
    TabbedTable table = parseTabbedTable("# a comment\n\ntitle\ttag\n#\tnot a row\nA\t0\n\nB\t11\n");
    EXPECT_EQ(table.columns, (std::vector<std::string>{"title", "tag"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (TabbedRow{{"title", "A"}, {"tag", "0"}}));
    EXPECT_EQ(table.rows[1], (TabbedRow{{"title", "B"}, {"tag", "11"}}));
}

TEST(TabbedTable, EveryKindOfLineBreakEndsALine) {
    // The first text ends without a line break, so its last row must count too. The second has
    // lone "\r" breaks: a reader that split at "\n" alone would see one long line and no rows.
    for (const char* text : {"title\ttag\r\nA\t0\r\nB\t1", "title\ttag\rA\t0\rB\t1\r", "title\ttag\nA\t0\nB\t1\n"}) {
        TabbedTable table = parseTabbedTable(text);
        ASSERT_EQ(table.rows.size(), 2u) << text;
        EXPECT_EQ(table.rows[1].at("tag"), "1");
        EXPECT_EQ(table.columns.back(), "tag");  // no stray "\r" in a name
    }
}

TEST(TabbedTable, EmptyValuesAndValuesBeyondTheNamedColumnsAreLeftOut) {
    // An empty value must not shift the ones after it: in "A\t\t0x61" the tag is left out and 0x61
    // still lands under keysym. "extra" is a fourth value under three names, so it has no key to
    // go under.
    TabbedTable table = parseTabbedTable("title\ttag\tkeysym\n\t5\t\textra\nA\t\t0x61\n");
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0], (TabbedRow{{"tag", "5"}}));
    EXPECT_EQ(table.rows[1], (TabbedRow{{"title", "A"}, {"keysym", "0x61"}}));
}

TEST(KeyCodeTable, RowsWithoutTitleOrWholeNumberTagAreSkipped) {
    // Of the eight rows, three go: the one without a tag, the one without a title and "4x", which
    // only starts as a number. Five stay, among them the second 48 and the row whose keysym is
    // unreadable. The tag column comes first here, so columns are found by name, not by position.
    KeyCodeTable table = KeyCodeTable::fromText(
        "tag\ttitle\tkeysym\n"
        "48\tTab\t0xff09\n"
        "\tNo tag\t0x61\n"
        "7\t\t0x78\n"
        "4x\tBad tag\t0x68\n"
        "-1\tNone\n"
        "49\tSpace\t32\n"
        "48\tSecond Tab\t0x1\n"
        "3\tBad keysym\tzz\n");
    ASSERT_EQ(table.rows().size(), 5u);
    EXPECT_EQ(table.rows()[0].title, "Tab");
    EXPECT_EQ(table.rows()[1].tag, -1);
    EXPECT_EQ(table.rowForTag(48)->title, "Tab");  // the first row with the tag
    EXPECT_EQ(table.keysymForCode(48), 0xff09u);
    EXPECT_EQ(table.keysymForCode(49), 32u);      // decimal keysyms read too
    EXPECT_EQ(table.keysymForCode(-1), 0u);       // a row without a keysym
    EXPECT_EQ(table.keysymForCode(3), 0u);        // an unreadable keysym
    // Zero is the answer for a code without a row as well as for a row without a usable keysym;
    // rowForTag tells the two apart.
    EXPECT_EQ(table.keysymForCode(7), 0u);        // skipped row
    EXPECT_EQ(table.rowForTag(200), nullptr);
}

TEST(KeyCodeTable, AMissingFileIsAnEmptyTableAndTheLogSaysSo) {
    LogCapture log;
    KeyCodeTable table = KeyCodeTable::fromFile("/nonexistent/USExtendedKeycodes");
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.keysymForCode(48), 0u);
    EXPECT_TRUE(log.contains("/nonexistent/USExtendedKeycodes"));
}

// The shipped table against the keyboard's virtual key codes and X's keysyms.
struct KnownKey {
    const char* title;
    int tag;
    std::uint32_t keysym;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KnownKey. Without it a parameter would be printed as raw bytes.
void PrintTo(const KnownKey& k, std::ostream* os) { *os << k.title; }

class ShippedKeyTable : public ::testing::TestWithParam<KnownKey> {
protected:
    static const KeyCodeTable& table() {
        // Read on first use and then shared by the tests of this fixture, so the file is not
        // parsed again for each key. LUMO_SOURCE_DIR must be a string literal, because it is
        // joined to the path at compile time.
        static KeyCodeTable shipped = KeyCodeTable::fromFile(LUMO_SOURCE_DIR "/resources/USExtendedKeycodes");
        return shipped;
    }
};

TEST_P(ShippedKeyTable, NamesTheKeyAndItsKeysym) {
    const KnownKey& key = GetParam();
    const KeyCodeRow* row = table().rowForTag(key.tag);
    ASSERT_NE(row, nullptr) << key.title;
    EXPECT_EQ(row->title, key.title);
    EXPECT_EQ(row->keysym, key.keysym) << key.title;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShippedKeyTable,
    ::testing::Values(KnownKey{"Tab", 48, 0xff09}, KnownKey{"Space", 49, 0x20}, KnownKey{"Return", 36, 0xff0d},
                      KnownKey{"Escape", 53, 0xff1b}, KnownKey{"Delete", 51, 0xff08}, KnownKey{"A", 0, 0x61},
                      KnownKey{"S", 1, 0x73}, KnownKey{"Z", 6, 0x7a}, KnownKey{"Q", 12, 0x71},
                      KnownKey{"M", 46, 0x6d}, KnownKey{"1", 18, 0x31}, KnownKey{"5", 23, 0x35},
                      KnownKey{"0", 29, 0x30}, KnownKey{"F1", 122, 0xffbe}, KnownKey{"F5", 96, 0xffc2},
                      KnownKey{"F12", 111, 0xffc9}, KnownKey{"Left Arrow", 123, 0xff51},
                      KnownKey{"Right Arrow", 124, 0xff53}, KnownKey{"Down Arrow", 125, 0xff54},
                      KnownKey{"Up Arrow", 126, 0xff52}, KnownKey{"`", 50, 0x60}, KnownKey{"-", 27, 0x2d},
                      KnownKey{"'", 39, 0x27}, KnownKey{"/", 44, 0x2f}));

// A TEST_F on a parameterized fixture runs once and has no parameter, so GetParam() must not be
// called here.
TEST_F(ShippedKeyTable, EveryRowHasAKeysymAndNoCodeOrNameTwice) {
    ASSERT_GT(table().rows().size(), 60u);  // letters, digits, function keys and the rest
    std::set<int> tags;
    std::set<std::string> titles;
    for (const KeyCodeRow& row : table().rows()) {
        EXPECT_NE(row.keysym, 0u) << row.title;
        // insert() reports false in second when the value was already there. The reader itself
        // keeps rows that repeat a code, so a repeat in the file has to be caught here.
        EXPECT_TRUE(tags.insert(row.tag).second) << "code twice: " << row.tag;
        EXPECT_TRUE(titles.insert(row.title).second) << "name twice: " << row.title;
    }
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// Broken tables: every reader survives them, says what is wrong and keeps what it can.
TEST(KeyCodeTableBadInput, BrokenLinesAreSkippedWithALineThatNamesThem) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> titles;  // what is kept
        std::string logged;               // a fragment of the log line
    } cases[] = {
        {"tabs only", "\t\t\t\n\t\t\n", {}, "names no \"title\" and \"tag\" columns"},
        {"a tag that is no number", "title\ttag\nTab\t48\nSpace\tforty-nine\n", {"Tab"},
         "line 3: the tag \"forty-nine\" is not a whole number"},
        {"a tag beyond any int", "title\ttag\nBig\t99999999999999999999\nTab\t48\n", {"Tab"}, "line 2"},
        {"a code twice", "title\ttag\nTab\t48\nAlso Tab\t48\n", {"Tab", "Also Tab"},
         "line 3: the code 48 is given again (first as \"Tab\")"},
        {"a huge name", "title\ttag\n" + std::string(100000, 'x') + "\t1\nTab\t48\n", {"Tab"},
         "line 2: a key name of 100000 bytes"},
        {"a huge tag", "title\ttag\nHuge\t" + std::string(100000, '7') + "\n", {}, "is not a whole number"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        KeyCodeTable table = KeyCodeTable::fromText(c.text, "test-table");
        std::vector<std::string> titles;
        for (const KeyCodeRow& row : table.rows()) titles.push_back(row.title);
        EXPECT_EQ(titles, c.titles) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_TRUE(log.contains("test-table")) << c.what;
        // Bounds the log line even when the bad value is 100000 bytes long, so a message can't
        // quote such a value whole.
        for (const std::string& message : log.messages()) EXPECT_LT(message.size(), 200u) << c.what;
    }
}

TEST(KeyCodeTableBadInput, TheFirstRowOfACodeGivenTwiceNamesIt) {
    LogCapture log;
    KeyCodeTable table = KeyCodeTable::fromText("title\ttag\nTab\t48\nAlso Tab\t48\n");
    EXPECT_EQ(table.rowForTag(48)->title, "Tab");
}

}  // namespace
}  // namespace lumo
