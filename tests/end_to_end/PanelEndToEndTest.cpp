// The panel a user works with, driven in the real lumo: the group bar's buttons
// and Tab change the group on screen, typed letters show as the filter string,
// and resting on an icon shows its label.

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

void click(int x, int y) {
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    runCommand({"xdotool", "click", "1"});
}

class PanelEndToEnd : public LumoEndToEnd {
protected:
    void SetUp() override {
        LumoEndToEnd::SetUp();
        if (IsSkipped()) return;
        // More applications make a panel wide enough for the bar's labels; one of them is excluded,
        // so that Total shows it and Included does not.
        writeApplication(_tmp, "quiet-timer", "Quiet Timer", "khaki-olive", _marker);
        writeApplication(_tmp, "book-shelf", "Book Shelf", "tan-sienna", _marker);
        writeApplication(_tmp, "photo-frame", "Photo Frame", "teal-navy", _marker);
        writeApplication(_tmp, "river-maps", "River Maps", "gold-maroon", _marker);
        _tmp.write("home/.local/share/Lumo/ExcludedApplications.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>" +
                       _tmp.file("system/applications/quiet-timer.desktop") + "</string></array></plist>\n");
    }

    std::string launched() { return readFile(_marker); }
    // Types `letters` and Return: the one application of the group on screen that matches starts.
    void typeAndReturn(const std::string& letters) {
        runCommand({"xdotool", "type", "--delay", "60", letters});
        runCommand({"xdotool", "key", "Return"});
    }
    std::string screenshot(const std::string& name) {
        std::string path = _tmp.file(name);
        runCommand({"import", "-window", "root", path});
        return path;
    }
};

TEST_F(PanelEndToEnd, GroupBarOverlayLabelAndFilterString) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10));

    // Included (the opening group) does not hold the excluded Quiet Timer.
    typeAndReturn("qu");
    EXPECT_FALSE(waitFor([&] { return !launched().empty(); }, 2)) << "launched from Included: " << launched();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the filter's reset interval

    // The bar's first button is Total: clicked, the grid shows every application.
    Geometry panel = settledPanelGeometry();
    ASSERT_GT(panel.width, 0);
    click(panel.x + 36 + 14, panel.y + 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    typeAndReturn("qu");
    EXPECT_TRUE(waitFor([&] { return launched() == "quiet-timer\n"; }, 10))
        << "Total did not show Quiet Timer: '" << launched() << "'\n" << log();

    // Back with the hot key it opens on Included. Tab goes to Running, where Zebra Paint is not
    // (nothing runs), and Tab again back to Included, where it is.
    auto showWithHotKey = [&] {
        if (!waitFor([] { return !panelIsMapped(); }, 5)) runCommand({kLumo, "--toggle"});
        ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
        runCommand({"xdotool", "key", "super+Tab"});
        ASSERT_TRUE(waitFor(panelIsMapped, 10));
        ASSERT_TRUE(waitFor(panelHasTheFocus, 10));
    };
    showWithHotKey();
    if (HasFatalFailure()) return;
    runCommand({"xdotool", "key", "Tab"});
    typeAndReturn("ze");
    EXPECT_FALSE(waitFor([&] { return launched() != "quiet-timer\n"; }, 2)) << "Tab did not leave Included";
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    runCommand({"xdotool", "key", "Tab"});
    typeAndReturn("ze");
    EXPECT_TRUE(waitFor([&] { return launched() == "quiet-timer\nzebra-paint\n"; }, 10))
        << "Tab did not come back to Included: '" << launched() << "'";
    showWithHotKey();
    if (HasFatalFailure()) return;
    waitFor(panelIsOpaque, 5);

    // Pointing at an icon shows its name in a pale pill (80 % white over whatever is below);
    // resting on it for two seconds turns the name into the longer path.
    panel = settledPanelGeometry();
    const std::string unpointed = screenshot("unpointed.png");
    runCommand({"xdotool", "mousemove", std::to_string(panel.x + 14 + 12 + 30), std::to_string(panel.y + 40 + 12 + 30)});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string pointed = screenshot("pointed.png");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string rested = screenshot("rested.png");
    const long noPill = pixelsBetween(unpointed, panel, 0.78, 0.96);
    const long namePill = pixelsBetween(pointed, panel, 0.78, 0.96), pathPill = pixelsBetween(rested, panel, 0.78, 0.96);
    EXPECT_GT(namePill - noPill, 300) << "no label pill: " << noPill << " -> " << namePill;
    EXPECT_GT(pathPill - namePill, 300) << "the label did not grow into the path: " << namePill << " -> " << pathPill;

    // Two letters typed show as the filter string, large white letters across the grid.
    runCommand({"xdotool", "type", "--delay", "60", "ma"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-panel.png";
    runCommand({"import", "-window", "root", shot});
    const long whiteBefore = pixelsBetween(rested, panel, 0.97, 1.0), whiteAfter = pixelsBetween(shot, panel, 0.97, 1.0);
    EXPECT_GT(whiteAfter - whiteBefore, 400) << "no filter string: " << whiteBefore << " -> " << whiteAfter;
    EXPECT_FALSE(xvfb_detail::exited(_lumo)) << log();
}

}  // namespace
}  // namespace lumo
