// The panel a user works with, driven in the real lumo: the group bar's buttons
// and Tab change the group on screen, typed letters show as the filter string,
// and resting on an icon shows its label.

#include <algorithm>
#include <sstream>
#include <vector>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"
#include "fakes/PollWithBackOff.h"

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
    const long noPill = pixelsBetween(unpointed, panel, 0.78, 0.96);
    runCommand({"xdotool", "mousemove", std::to_string(panel.x + 14 + 12 + 30), std::to_string(panel.y + 40 + 12 + 30)});
    // A slow build may draw the name late; it is looked for until shortly before the
    // two seconds after which it grows into the path.
    long namePill = 0, pathPill = 0;
    pollWithBackOff([&] { return (namePill = pixelsBetween(screenshot("pointed.png"), panel, 0.78, 0.96)) - noPill > 300; },
                    std::chrono::milliseconds(1500), std::chrono::milliseconds(50), std::chrono::milliseconds(200));
    pollWithBackOff([&] { return (pathPill = pixelsBetween(screenshot("rested.png"), panel, 0.78, 0.96)) - namePill > 300; },
                    std::chrono::seconds(6), std::chrono::milliseconds(200), std::chrono::milliseconds(500));
    const std::string rested = screenshot("rested.png");
    EXPECT_GT(namePill - noPill, 300) << "no label pill: " << noPill << " -> " << namePill;
    EXPECT_GT(pathPill - namePill, 300) << "the label did not grow into the path: " << namePill << " -> " << pathPill;

    // Two letters typed show as the filter string, large white letters across the grid.
    runCommand({"xdotool", "type", "--delay", "60", "ma"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-panel.png";
    runCommand({"import", "-window", "root", shot});
    const long whiteBefore = pixelsBetween(rested, panel, 0.97, 1.0), whiteAfter = pixelsBetween(shot, panel, 0.97, 1.0);
    EXPECT_GT(whiteAfter - whiteBefore, 400) << "no filter string: " << whiteBefore << " -> " << whiteAfter;
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

// How many separate marks of light letters a strip of the screenshot holds, left to right:
// columns that hold a light pixel, counted as runs.
int lightRunsInStrip(const std::string& shot, int x, int y, int width, int height) {
    std::ostringstream crop, scale;
    crop << width << "x" << height << "+" << x << "+" << y;
    scale << width << "x1!";
    CommandResult r = runCommand({"convert", shot, "-crop", crop.str(), "+repage", "-colorspace", "gray", "-threshold",
                                  "75%", "-filter", "box", "-resize", scale.str(), "-threshold", "0", "-depth", "8",
                                  "-compress", "none", "pgm:-"});
    std::istringstream pixels(r.output);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    pixels >> magic >> w >> h >> maxValue;
    int runs = 0;
    bool inRun = false;
    for (int value = 0; pixels >> value;) {
        if (value > 0 && !inRun) ++runs;
        inRun = value > 0;
    }
    return runs;
}

// The panel's pixels of the label's pale pill (every channel in 0.78..0.96), row by row from the top.
std::vector<std::vector<bool>> palePixels(const std::string& shot, const Geometry& g) {
    CommandResult r = runCommand({"convert", shot, "-crop", cropOf(g), "+repage", "-fx",
                                  "(r>=0.78&&g>=0.78&&b>=0.78&&r<=0.96&&g<=0.96&&b<=0.96)?1:0", "-colorspace", "gray",
                                  "-depth", "8", "-compress", "none", "pgm:-"});
    std::istringstream in(r.output);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    std::vector<std::vector<bool>> rows(std::size_t(std::max(0, h)), std::vector<bool>(std::size_t(std::max(0, w))));
    for (auto& row : rows)
        for (std::size_t x = 0; x < row.size(); ++x) {
            int value = 0;
            in >> value;
            row[x] = value > 0;
        }
    return rows;
}

// The pill in those pixels: its leftmost and rightmost columns, how tall it is there, and
// how tall it is at most.
struct PillShape {
    int left = -1, right = -1, leftEndHeight = 0, rightEndHeight = 0, height = 0;
};

PillShape pillShape(const std::vector<std::vector<bool>>& pale) {
    PillShape pill;
    if (pale.empty()) return pill;
    std::vector<int> columns(pale.front().size());
    for (const auto& row : pale)
        for (std::size_t x = 0; x < row.size(); ++x) columns[x] += row[x] ? 1 : 0;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        if (columns[x] == 0) continue;
        if (pill.left < 0) pill.left = int(x);
        pill.right = int(x);
        pill.height = std::max(pill.height, columns[x]);
    }
    if (pill.left < 0) return pill;
    pill.leftEndHeight = columns[std::size_t(pill.left)];
    pill.rightEndHeight = columns[std::size_t(pill.right)];
    return pill;
}

class OneAppEndToEnd : public PanelEndToEnd {
protected:
    void SetUp() override {
        PanelEndToEnd::SetUp();
        if (IsSkipped()) return;
        std::filesystem::remove_all(_tmp.file("system/applications"));
        std::filesystem::create_directories(_tmp.file("system/applications"));
        writeApplication(_tmp, "zebra-paint", "Zebra Paint", "red-yellow", _marker);
    }

    // Lumo started and its panel faded in and settled: its frame, empty when it never appeared.
    Geometry startAndSettle() {
        startLumo();
        if (!waitFor(panelIsMapped, 20)) return {};
        waitFor(panelIsOpaque, 5);
        return settledPanelGeometry();
    }
};

// One application makes a grid of one icon; the panel around it still shows the group bar's
// five letters whole between the close and gear buttons.
TEST_F(OneAppEndToEnd, TheGroupBarShowsAllFiveLettersInAOneAppPanel) {
    const Geometry panel = startAndSettle();
    ASSERT_GT(panel.width, 0) << "the panel never appeared\n" << log();
    // Out of the way of the bar: no button is hovered.
    runCommand({"xdotool", "mousemove", "5", "5"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-one-app-panel.png";
    runCommand({"import", "-window", "root", shot});
    // The strip between the close and the gear button, as tall as the bar.
    EXPECT_EQ(lightRunsInStrip(shot, panel.x + 34, panel.y + 12, panel.width - 68, 16), 5)
        << "panel " << panel.width << " wide; see " << shot;
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

// Resting on the one icon turns its name into the long path, which is wider than the panel:
// the pill is shortened to fit, both its rounded ends inside the panel, none cut flat.
TEST_F(OneAppEndToEnd, TheLongLabelOfAOneAppPanelFitsInsideIt) {
    const Geometry panel = startAndSettle();
    ASSERT_GT(panel.width, 0) << "the panel never appeared\n" << log();
    runCommand({"xdotool", "mousemove", std::to_string(panel.x + panel.width / 2), std::to_string(panel.y + 40 + 12 + 30)});
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    const std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-one-app-label.png";
    runCommand({"import", "-window", "root", shot});
    // Below the group bar, whose selected button is pale too.
    Geometry belowBar = panel;
    belowBar.y += 36;
    belowBar.height -= 36;
    const PillShape pill = pillShape(palePixels(shot, belowBar));
    SCOPED_TRACE(::testing::Message() << "pill " << pill.left << ".." << pill.right << " of " << panel.width
                                      << ", ends " << pill.leftEndHeight << "/" << pill.rightEndHeight << ", height "
                                      << pill.height);
    ASSERT_GE(pill.left, 0) << "no label pill; see " << shot;
    EXPECT_GT(pill.left, 4) << "see " << shot;
    EXPECT_LT(pill.right, panel.width - 5) << "see " << shot;
    EXPECT_GT(pill.right - pill.left, panel.width / 2) << "the long path, not the name";
    // A rounded end is lower than the pill's middle; an end cut by an edge is as tall.
    EXPECT_LT(pill.leftEndHeight, pill.height / 2) << "left end cut; see " << shot;
    EXPECT_LT(pill.rightEndHeight, pill.height / 2) << "right end cut; see " << shot;
}

// Whether the panel lies wholly on a screen of `width` x `height`.
bool panelOnScreen(int width, int height) {
    Geometry g = panelGeometry();
    return g.width > 0 && g.x >= 0 && g.y >= 0 && g.x + g.width <= width && g.y + g.height <= height;
}

TEST_F(PanelEndToEnd, AnOutputSwitchedOffAndOnAgainLeavesLumoRunningWithItsPanelOnScreen) {
    if (runCommand({"xrandr", "--version"}).exitCode != 0) GTEST_SKIP() << "xrandr is needed";
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    settledPanelGeometry();
    // As a monitor unplugged and plugged in again, three times.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(runCommand({"xrandr", "--fb", "1280x800", "--output", "screen", "--off"}).exitCode, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_EQ(runCommand({"xrandr", "--output", "screen", "--auto"}).exitCode, 0);
        // Lumo died within two seconds of the output coming back.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ASSERT_FALSE(childHasEnded(_lumo)) << "lumo died after the output came back\n" << log();
    }
    ASSERT_FALSE(childHasEnded(_lumo)) << "lumo died after the output came back\n" << log();
    EXPECT_TRUE(panelIsMapped());
    EXPECT_TRUE(waitFor([] { return panelOnScreen(1280, 800); }, 5));
    // And it still works: a launch from the panel.
    typeAndReturn("ze");
    EXPECT_TRUE(waitFor([&] { return launched() == "zebra-paint\n"; }, 10)) << log();
}

// The overlay lies over the whole grid; a click must still reach the icon below it, and a
// press with a small jitter must neither move the panel nor lose the launch.
TEST_F(PanelEndToEnd, AClickOnAnIconGoesThroughTheOverlayAndLaunchesIt) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    const Geometry panel = settledPanelGeometry();
    const int x = panel.x + 14 + 12 + 30, y = panel.y + 40 + 12 + 30;  // the first icon's middle
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    runCommand({"xdotool", "mousedown", "1"});
    runCommand({"xdotool", "mousemove", std::to_string(x + 1), std::to_string(y + 1)});
    runCommand({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(waitFor([&] { return !launched().empty(); }, 10)) << "the click launched nothing\n" << log();
    const Geometry after = panelGeometry();
    if (after.width > 0) { EXPECT_TRUE(after.x == panel.x && after.y == panel.y) << "the jitter moved the panel"; }
}

class SmallScreenEndToEnd : public PanelEndToEnd {
protected:
    std::string screenSize() const override { return "640x480x24"; }
};

TEST_F(SmallScreenEndToEnd, ManyApplicationsOnASmallScreenKeepThePanelOnIt) {
    for (int i = 0; i < 60; ++i)
        writeApplication(_tmp, "filler-" + std::to_string(i), "Filler " + std::to_string(i), "gray-white", _marker);
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    settledPanelGeometry();
    EXPECT_TRUE(waitFor([] { return panelOnScreen(640, 480); }, 5));
    runCommand({"xdotool", "key", "Tab"});
    runCommand({"xdotool", "key", "Tab"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(panelOnScreen(640, 480));
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

TEST_F(SmallScreenEndToEnd, NoApplicationsAtAllStillShowThePanel) {
    std::filesystem::remove_all(_tmp.file("system/applications"));
    std::filesystem::create_directories(_tmp.file("system/applications"));
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    runCommand({"xdotool", "type", "--delay", "60", "xy"});
    runCommand({"xdotool", "key", "Tab"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(panelOnScreen(640, 480));
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

class NoCompositorEndToEnd : public PanelEndToEnd {
protected:
    bool withCompositor() const override { return false; }
};

// Without a compositor the panel cannot fade: it shows and hides at once, and it still
// takes the focus in time for the start-up's question whether Lumo is active.
TEST_F(NoCompositorEndToEnd, ThePanelShowsAtStartAndToggles) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    EXPECT_FALSE(waitFor([] { return !panelIsMapped(); }, 3)) << "the panel went away after the start";
    EXPECT_TRUE(waitFor(panelHasTheFocus, 5));
    EXPECT_TRUE(panelIsOpaque());
    // Hidden through the running Lumo's own socket (answered once its start-up is over, the
    // hot key grabbed), shown again with the hot key.
    EXPECT_TRUE(waitFor([] { return runCommand({kLumo, "--toggle"}).exitCode == 0; }, 10));
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 5));
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_TRUE(waitFor(panelIsMapped, 5));
    EXPECT_TRUE(waitFor(panelHasTheFocus, 5));
    typeAndReturn("ze");
    EXPECT_TRUE(waitFor([&] { return launched() == "zebra-paint\n"; }, 10)) << log();
}

}  // namespace
}  // namespace lumo
