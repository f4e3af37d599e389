/*
 * Checks how a hot key is put into words and how the pop-up of keys is built, both from a table of
 * titles and key codes. The text for a hot key joins the modifier names and the key's title with "
 * + ", and a code without a title gets a fixed placeholder. The menu turns each usable table row
 * into an item.
 */
#include "shell/HotKeyNames.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Loaded from the source tree on first use and then shared.
const KeyCodeTable& shippedTable() {
    static KeyCodeTable table = KeyCodeTable::fromFile(LUMO_SOURCE_DIR "/resources/USExtendedKeycodes");
    return table;
}

TEST(HotKeyString, NamesTheModifiersInTheirOrderBeforeTheKey) {
    struct Case {
        const char* what;
        std::int64_t code, modifiers;
        const char* expected;
    } cases[] = {
        {"the default", 48, 4096, "Super + Tab"},
        {"Command and Shift", 49, 768, "Ctrl + Shift + Space"},
        {"Control and Command", 48, 4352, "Super + Ctrl + Tab"},
        {"all four", 49, 6912, "Super + Alt + Ctrl + Shift + Space"},
        {"no modifier", 122, 0, "F1"},
        {"bits Lumo does not know", 48, 4096 | 1 | 128, "Super + Tab"},
        {"a code the table lacks", 99999, 4096, "Super + missing resource"},
        {"a code beyond any int", 1ll << 40, 0, "missing resource"},
        {"no hot key: the title alone", -1, 4096, "missing resource"},
    };
    // The sums show the bits: 4096 is Super, 2048 Alt, 512 Shift and 256 Ctrl, so 6912 names all
    // four. Bits 1 and 128 add nothing.
    for (const Case& c : cases) EXPECT_EQ(hotKeyString(shippedTable(), c.code, c.modifiers), c.expected) << c.what;
}

// The same modifiers as "all four" above are dropped here because the code is negative.
TEST(HotKeyString, ANegativeCodeInTheTableIsItsTitleWithoutModifiers) {
    KeyCodeTable table = KeyCodeTable::fromText("title\ttag\nNone\t-1\nTab\t48\n");
    EXPECT_EQ(hotKeyString(table, -1, 6912), "None");
}

TEST(HotKeyString, AMissingTableNamesNoKey) {
    EXPECT_EQ(hotKeyString(KeyCodeTable{}, 48, 4096), "Super + missing resource");
    EXPECT_TRUE(buildHotKeyMenu(KeyCodeTable{}).empty());
}

TEST(HotKeyMenu, OneItemPerKeyInTableOrderTaggedWithItsCode) {
    // Comment lines, the heading, the blank line and the rows lacking a tag or title all drop out,
    // leaving three items.
    KeyCodeTable table = KeyCodeTable::fromText(
        "# keys\ntitle\ttag\n\nTab\t48\n# Space\t49\nReturn\t36\nNo tag\t\n\tNo title\nF1\t122\n");
    Menu menu = buildHotKeyMenu(table);
    ASSERT_EQ(menu.size(), 3u);
    std::vector<std::pair<std::string, std::int64_t>> items;
    for (const MenuItem& item : menu) {
        items.emplace_back(item.title, item.tag);
        EXPECT_FALSE(item.action) << item.title;  // choosing a key is the pop-up's business
    }
    EXPECT_EQ(items, (std::vector<std::pair<std::string, std::int64_t>>{{"Tab", 48}, {"Return", 36}, {"F1", 122}}));
}

}  // namespace
}  // namespace lumo
