// Which file the icon theme rules choose for an icon name and a size.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fakes/TempFolder.h"
#include "platform/linux/IconTheme.h"

namespace lumo {
namespace {

using testing::TempFolder;

class IconThemeTest : public ::testing::Test {
protected:
    IconThemeTest() {
        tmp.write("icons/Mine/index.theme",
                  "[Icon Theme]\nName=Mine\nInherits=Parent,Other\nDirectories=48x48/apps,scalable/apps\n\n"
                  "[48x48/apps]\nSize=48\n\n[scalable/apps]\nSize=64\nType=Scalable\nMinSize=16\nMaxSize=512\n");
        // Parent names Mine again: the loop must not be followed. Parents are searched depth
        // first: Parent's own parent Grand before Mine's second parent Other.
        for (const char* name : {"Parent", "Other", "Grand"}) {
            const std::string parents = std::string(name) == "Parent" ? "Inherits=Mine,Grand\n" : "";
            tmp.write(std::string("icons/") + name + "/index.theme",
                      "[Icon Theme]\nName=" + std::string(name) + "\n" + parents +
                          "Directories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        }
        tmp.write("icons/Grand/32x32/apps/deep.png", "x");
        tmp.write("icons/Other/32x32/apps/deep.png", "x");
        tmp.write("icons/Other/32x32/apps/other-only.png", "x");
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
        {"deep", 32, "icons/Grand/32x32/apps/deep.png"},
        {"other-only", 32, "icons/Other/32x32/apps/other-only.png"},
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

TEST_F(IconThemeTest, NumbersNearTheIntegerLimitsChooseAsIconSizesWould) {
    // Sums and products of such numbers overflowed: a threshold that covers every size
    // matched none, and a huge scale looked close.
    const std::string big = "2147483647";
    tmp.write("icons/Extreme/index.theme",
              "[Icon Theme]\nName=Extreme\nDirectories=wide,scaled,near,low\n\n"
              "[wide]\nSize=" + big + "\nThreshold=" + big + "\n\n"
              "[scaled]\nSize=" + big + "\nScale=" + big + "\nType=Fixed\n\n"
              "[near]\nSize=40\nType=Fixed\n\n"
              "[low]\nSize=8\nType=Scalable\nMinSize=-2147483648\nMaxSize=-2147483648\n");
    tmp.write("icons/Extreme/wide/a.png", "x");
    tmp.write("icons/Extreme/scaled/b.png", "x");
    tmp.write("icons/Extreme/near/b.png", "x");
    tmp.write("icons/Extreme/low/c.png", "x");
    IconTheme theme = themeNamed("Extreme");
    EXPECT_EQ(theme.findIcon("a", 48), tmp.file("icons/Extreme/wide/a.png"));
    EXPECT_EQ(theme.findIcon("b", 48), tmp.file("icons/Extreme/near/b.png"));
    EXPECT_EQ(theme.findIcon("c", 48), tmp.file("icons/Extreme/low/c.png")) << "the only one, however far";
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

// The icon queue's workers ask at the same time, the first of them on a theme that
// has read nothing yet; misses take the exclusive way (they look for changed folders).
TEST_F(IconThemeTest, EightThreadsOnAColdThemeAgreeWithOne) {
    const std::vector<std::string> names = {"both", "parent-only", "deep", "hicolor-only", "unthemed", "missing", "tiny"};
    std::vector<std::string> expected;
    IconTheme warm = themeNamed("Mine");
    for (const std::string& name : names) expected.push_back(warm.findIcon(name, 48));
    IconTheme cold = themeNamed("Mine");
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                const std::size_t i = static_cast<std::size_t>(round + t) % names.size();
                if (cold.findIcon(names[i], 48) != expected[i]) ++mismatches;
            }
        });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(expected[2], tmp.file("icons/Grand/32x32/apps/deep.png"));
}

}  // namespace
}  // namespace lumo
