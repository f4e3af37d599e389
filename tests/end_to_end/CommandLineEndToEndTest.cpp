// What `lumo` tells the user who called it: settings it will not take and files
// that are not there, with an exit status a script can test.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "end_to_end/LumoFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// Runs the real binary once per call and judges it by exit code and printed text: 2 for a refused
// setting, 1 for a missing file. The missing file is tried first with no Lumo running, then
// against a running one whose panel was hidden beforehand, so a panel that shows up can only come
// from the call under test.
class CommandLineEndToEnd : public LumoEndToEnd {};

// Matches a fragment anywhere in the output, so a case may leave out the setting's name or the
// path before it.
bool says(const CommandResult& result, const std::string& words) {
    return result.output.find(words) != std::string::npos;
}

TEST_F(CommandLineEndToEnd, ASettingBeyondItsControlIsRefusedWithItsRangeAndNotStored) {
    struct Case {
        const char* assignment;
        const char* said;
    } cases[] = {
        {"windowAlpha=5", "the setting windowAlpha takes a number from 0 to 1, not \"5\""},
        {"maximumIconSize=-3", "takes a whole number from 16 to 128"},
        {"cursorHotSpotLocation=99", "takes one of 0, 1, 2, 3, 4, 5, 6, 7 or 8"},
    };
    for (const Case& c : cases) {
        CommandResult set = runCommand({kLumo, "--set", c.assignment}, true);
        EXPECT_EQ(set.exitCode, 2) << c.assignment;
        EXPECT_TRUE(says(set, c.said)) << c.assignment << " said: " << set.output;
    }
    // Checked once after all three cases: a single stored value would have created the file.
    EXPECT_FALSE(std::filesystem::exists(preferencesFile())) << readFile(preferencesFile());

    CommandResult bare = runCommand({kLumo, "--set"}, true);
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(says(bare, "--set needs the settings to change, each as KEY=VALUE")) << bare.output;
    EXPECT_FALSE(says(bare, "unknown option")) << bare.output;
}

TEST_F(CommandLineEndToEnd, AFileThatIsNotThereIsSaidAndOffersNothing) {
    const std::string missing = _tmp.file("docs/not there.txt");
    // With no Lumo running, none starts for it.
    CommandResult alone = runCommand({kLumo, missing}, true);
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_TRUE(says(alone, missing + ": there is no such file")) << alone.output;
    EXPECT_FALSE(panelIsMapped()) << "a Lumo started for a file that is not there";

    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10)) << log();
    // The hot key hides the panel shown at start; left up, it would fail the check after the
    // hand-over.
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));

    CommandResult handed = runCommand({kLumo, missing}, true);
    EXPECT_EQ(handed.exitCode, 1);
    EXPECT_TRUE(says(handed, missing + ": there is no such file")) << handed.output;
    // Nothing signals that a panel will stay away, so a fixed pause gives the running Lumo time to
    // show one wrongly.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(panelIsMapped()) << "the running Lumo was offered a file that is not there\n" << log();

    // A file that is there, given beside it, is still offered.
    const std::string text = _tmp.write("docs/list.txt", "milk\n");
    CommandResult both = runCommand({kLumo, missing, text}, true);
    // One missing file is enough for status 1, even though the other is handed over.
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_TRUE(says(both, missing + ": there is no such file")) << both.output;
    // A complaint names its file as path and colon, so this finds any made about the existing one.
    EXPECT_FALSE(says(both, text + ":")) << both.output;
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "the file that is there was not offered\n" << log();
}

}  // namespace
}  // namespace lumo
