// Handing an item to the application of an identifier (the app remover), and
// launching through the Workspace interface itself.

#include <gtest/gtest.h>

#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/LinuxWorkspace.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::WorkspaceDesktop;
using Records = std::vector<std::vector<std::string>>;

// Each test hands an item to LinuxWorkspace and reads back what the recording application wrote
// down, one argument list per process started. The environment override is declared before the
// workspace, so DISPLAY is already empty when the workspace is built.
class WorkspaceHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GLib reads the XDG folders once per process, so a test that ran earlier may have fixed
        // them to other folders.
        if (!desktop.gioUsesTree()) GTEST_SKIP() << "GLib read other XDG folders earlier in this process; run alone";
        // The desktop tree is shared, so records left by another test would be counted here.
        desktop.clearRecords("record-files");
    }
    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    testing::ScopedEnv noDisplay{"DISPLAY", ""};
    LinuxWorkspace workspace;
};

TEST_F(WorkspaceHandOffTest, ItemGoesToTheApplicationOfTheIdentifier) {
    const std::string item = desktop.write("handoff/Some App.desktop", "[Desktop Entry]\n");

    // The identifier carries its ".desktop" suffix here; the tests below pass it without.
    EXPECT_TRUE(workspace.openWithApplicationIdentifier(item, "record-files.desktop"));

    ASSERT_TRUE(pumpUntil([&] { return desktop.records("record-files").size() == 1; }));
    // One record with one argument: the item is handed over as a file, although its own name ends
    // in ".desktop".
    EXPECT_EQ(desktop.records("record-files"), Records({{item}}));
}

TEST_F(WorkspaceHandOffTest, NothingIsHandedOverToAnUnknownApplicationOrForAMissingItem) {
    const std::string item = desktop.write("handoff/present", "x");
    // The four refusals are an unknown identifier, an empty one, an item that does not exist and
    // an empty item.
    EXPECT_FALSE(workspace.openWithApplicationIdentifier(item, "no-such-remover"));
    EXPECT_FALSE(workspace.openWithApplicationIdentifier(item, ""));
    EXPECT_FALSE(workspace.openWithApplicationIdentifier(desktop.file("handoff/gone"), "record-files"));
    EXPECT_FALSE(workspace.openWithApplicationIdentifier("", "record-files"));

    // Give a wrongly started launch the time to write its record.
    desktop.clearRecords("record-bare");
    ASSERT_TRUE(workspace.launchApplication(desktop.entry("record-bare"), {}).ok());
    ASSERT_TRUE(pumpUntil([&] { return desktop.records("record-bare").size() == 1; }));
    EXPECT_TRUE(desktop.records("record-files").empty());
}

TEST_F(WorkspaceHandOffTest, LaunchThroughTheInterfaceReportsNotFound) {
    LaunchResult result = workspace.launchApplication(desktop.file("data/applications/gone.desktop"), {});
    EXPECT_EQ(result.status, LaunchStatus::NotFound);
    EXPECT_EQ(result.errorCode, -43);
    EXPECT_EQ(workspace.applicationPathForIdentifier("record-files"), desktop.entry("record-files"));
}

}  // namespace
}  // namespace lumo
