// Which file the icon theme rules choose for an icon name and a size.

#include <gtest/gtest.h>

#include <string>

#include "fakes/TempFolder.h"
#include "platform/linux/IconTheme.h"

namespace lumo {
namespace {

using testing::TempFolder;

class IconThemeTest : public ::testing::Test {
protected:
    IconThemeTest() {
        tmp.write("icons/Mine/index.theme",
                  "[Icon Theme]\nName=Mine\nInherits=Parent\nDirectories=48x48/apps,scalable/apps\n\n"
                  "[48x48/apps]\nSize=48\n\n[scalable/apps]\nSize=64\nType=Scalable\nMinSize=16\nMaxSize=512\n");
        // Parent names Mine again: the loop must not be followed.
        tmp.write("icons/Parent/index.theme",
                  "[Icon Theme]\nName=Parent\nInherits=Mine\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        tmp.write("icons/hicolor/index.theme",
                  "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,128x128/apps\n\n"
                  "[16x16/apps]\nSize=16\n\n[128x128/apps]\nSize=128\n");
        // A second base folder adds to the same theme.
        tmp.write("more-icons/hicolor/128x128/apps/second-base.png", "x");
        tmp.write("icons/Mine/48x48/apps/both.png", "x");
        tmp.write("icons/hicolor/128x128/apps/both.png", "x");
        tmp.write("icons/Parent/32x32/apps/parent-only.png", "x");
        tmp.write("icons/hicolor/128x128/apps/hicolor-only.png", "x");
        tmp.write("pixmaps/unthemed.xpm", "x");
        tmp.write("icons/Mine/48x48/apps/sized.png", "x");
        tmp.write("icons/Mine/scalable/apps/sized.svg", "x");
        tmp.write("icons/hicolor/16x16/apps/tiny.png", "x");
    }
    IconTheme themeNamed(const std::string& name) {
        return IconTheme({tmp.file("icons"), tmp.file("more-icons")}, name, {tmp.file("pixmaps")});
    }
    TempFolder tmp;
};

TEST_F(IconThemeTest, ChoosesByThemeThenSize) {
    struct Case {
        const char* name;
        int size;
        const char* expected;  // below the temporary folder; "" for none
    } cases[] = {
        {"both", 128, "icons/Mine/48x48/apps/both.png"},  // the user's theme wins over a better size
        {"parent-only", 128, "icons/Parent/32x32/apps/parent-only.png"},
        {"hicolor-only", 128, "icons/hicolor/128x128/apps/hicolor-only.png"},
        {"second-base", 128, "more-icons/hicolor/128x128/apps/second-base.png"},
        {"unthemed", 64, "pixmaps/unthemed.xpm"},
        {"sized", 128, "icons/Mine/scalable/apps/sized.svg"},  // only the scalable folder fits 128
        {"sized", 47, "icons/Mine/48x48/apps/sized.png"},      // within the default threshold of 2
        {"tiny", 128, "icons/hicolor/16x16/apps/tiny.png"},    // the closest when nothing fits
        {"both.png", 48, "icons/Mine/48x48/apps/both.png"},    // an extension in the reference is dropped
        {"missing", 48, ""},
        {"../Mine/48x48/apps/both", 48, ""},
        {"", 48, ""},
        {"both", 0, ""},
    };
    IconTheme theme = themeNamed("Mine");
    for (const Case& c : cases) {
        const std::string expected = c.expected[0] ? tmp.file(c.expected) : "";
        EXPECT_EQ(theme.findIcon(c.name, c.size), expected) << c.name << " at " << c.size;
    }
}

TEST_F(IconThemeTest, UnknownOrUnsafeThemeFallsBackToHicolor) {
    for (const char* name : {"NoSuchTheme", "../icons/Mine", ""}) {
        IconTheme theme = themeNamed(name);
        EXPECT_EQ(theme.findIcon("both", 128), tmp.file("icons/hicolor/128x128/apps/both.png")) << name;
    }
}

TEST_F(IconThemeTest, SeesIconsInstalledAfterAMiss) {
    IconTheme theme = themeNamed("Mine");
    EXPECT_EQ(theme.findIcon("late", 48), "");
    tmp.write("icons/Mine/48x48/apps/late.png", "x");
    EXPECT_EQ(theme.findIcon("late", 48), tmp.file("icons/Mine/48x48/apps/late.png"));
}

}  // namespace
}  // namespace lumo
