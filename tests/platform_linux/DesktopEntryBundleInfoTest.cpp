// What a desktop entry tells about its application.

#include <gtest/gtest.h>

#include "DesktopEntryTestFixture.h"
#include "platform/linux/DesktopEntryBundleInfo.h"

namespace lumo {
namespace {

using testing::ScopedEnv;
using testing::XdgTree;

TEST(DesktopEntryBundleInfoTest, DescribesNameIdAndIcon) {
    XdgTree tree;
    ScopedEnv language("LANGUAGE", "de");
    ScopedEnv all("LC_ALL", "C.UTF-8");
    const std::string nested = tree.writeEntry("sys1/applications/gnome/calc.desktop", "Calculator",
                                               "Name[de]=Rechner\nIcon=accessories-calculator\nVersion=1.5\n");
    const std::string outside = tree.writeEntry("apps/tool.desktop", "Tool", "Icon=/opt/tool/tool.png\n");
    const std::string hidden = tree.writeEntry("apps/gone.desktop", "Gone", "Hidden=true\n");

    DesktopEntryBundleInfo info(nullptr, XdgApplicationFolders());
    auto calc = info.describe(nested);
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->displayName, "Rechner");
    EXPECT_EQ(calc->identifier, "gnome-calc.desktop");
    EXPECT_EQ(calc->iconReference, "accessories-calculator");
    // Version is the entry format's version, not the application's.
    EXPECT_EQ(calc->shortVersion, "");

    auto tool = info.describe(outside);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->displayName, "Tool");
    EXPECT_EQ(tool->identifier, "tool.desktop");
    EXPECT_EQ(tool->iconReference, "/opt/tool/tool.png");

    EXPECT_FALSE(info.describe(hidden));
    EXPECT_FALSE(info.describe(tree.path("apps/none.desktop")));
    EXPECT_FALSE(info.describe(tree.path("apps")));
}

TEST(DesktopEntryBundleInfoTest, RereadsAnEntryThatChanged) {
    XdgTree tree;
    const std::string path = tree.writeEntry("apps/app.desktop", "One");
    DesktopEntryBundleInfo info(nullptr, XdgApplicationFolders());
    ASSERT_TRUE(info.describe(path));
    EXPECT_EQ(info.describe(path)->displayName, "One");
    tree.writeEntry("apps/app.desktop", "Second name");
    ASSERT_TRUE(info.describe(path));
    EXPECT_EQ(info.describe(path)->displayName, "Second name");
    tree.writeEntry("apps/app.desktop", "Third", "NoDisplay=true\n");
    EXPECT_FALSE(info.describe(path));
}

}  // namespace
}  // namespace lumo
