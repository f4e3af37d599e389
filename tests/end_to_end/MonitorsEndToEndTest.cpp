// The real lumo on a desktop of two monitors: a large one on the left that holds the
// output, a small one on its right. Xvfb has one output only; RandR 1.5 monitors set with
// xrandr split its screen, and Qt makes one QScreen of each monitor.

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

struct Monitor {
    const char* name;
    int x, y, width, height;
};

constexpr Monitor kLeft{"left", 0, 0, 1280, 800};
constexpr Monitor kRight{"right", 1280, 0, 640, 480};

bool addMonitor(const Monitor& m, const char* output) {
    // The millimetres only give the monitor a resolution of about 96 dpi.
    const std::string geometry = std::to_string(m.width) + "/" + std::to_string(m.width * 254 / 960) + "x" +
                                 std::to_string(m.height) + "/" + std::to_string(m.height * 254 / 960) + "+" +
                                 std::to_string(m.x) + "+" + std::to_string(m.y);
    return runCommand({"xrandr", "--setmonitor", m.name, geometry, output}).exitCode == 0;
}

bool addBothMonitors() { return addMonitor(kLeft, "screen") && addMonitor(kRight, "none"); }

bool removeBothMonitors() {
    return runCommand({"xrandr", "--delmonitor", kRight.name}).exitCode == 0 &&
           runCommand({"xrandr", "--delmonitor", kLeft.name}).exitCode == 0;
}

int monitorCount() {
    CommandResult r = runCommand({"xrandr", "--listmonitors"});
    return r.output.rfind("Monitors: ", 0) == 0 ? std::atoi(r.output.c_str() + 10) : -1;
}

bool inside(const Geometry& g, const Monitor& m) {
    return g.width > 0 && g.x >= m.x && g.y >= m.y && g.x + g.width <= m.x + m.width &&
           g.y + g.height <= m.y + m.height;
}

std::string describe(const Geometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) + "+" +
           std::to_string(g.y);
}

void movePointerInto(const Monitor& m) {
    runCommand({"xdotool", "mousemove", std::to_string(m.x + m.width / 3), std::to_string(m.y + m.height / 3)});
}

class MonitorsEndToEnd : public LumoEndToEnd {
protected:
    std::string screenSize() const override { return "1920x800x24"; }

    void SetUp() override {
        LumoEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (runCommand({"xrandr", "--version"}).exitCode != 0) GTEST_SKIP() << "xrandr is needed";
        ASSERT_TRUE(addBothMonitors());
        ASSERT_EQ(monitorCount(), 2) << runCommand({"xrandr", "--listmonitors"}).output;
        // Enough applications for a panel larger than the small monitor allows.
        for (int i = 0; i < 60; ++i)
            writeApplication(_tmp, "filler-" + std::to_string(i), "Filler " + std::to_string(i), "gray-white",
                             _marker);
    }

    Geometry shownWithHotKeyOn(const Monitor& m) {
        // A panel that is not where it opens (the screens changed under it, or it lost the
        // focus) is brought forward by the hot key first; the next press hides it.
        for (int press = 0; press < 3 && panelIsMapped(); ++press) {
            runCommand({"xdotool", "key", "super+Tab"});
            waitFor([] { return !panelIsMapped(); }, 2);
        }
        EXPECT_FALSE(panelIsMapped()) << "the hot key did not hide the panel";
        movePointerInto(m);
        runCommand({"xdotool", "key", "super+Tab"});
        EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "the hot key did not show the panel\n" << log();
        EXPECT_TRUE(waitFor(panelIsOpaque, 5));
        return settledPanelGeometry();
    }
};

// The panel opens on the monitor that holds the pointer, and is kept inside that monitor:
// on the small one its many icons must not spill onto the large one or off the desktop.
TEST_F(MonitorsEndToEnd, TheHotKeyOpensThePanelInsideTheMonitorUnderThePointer) {
    movePointerInto(kLeft);
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10));
    Geometry first = settledPanelGeometry();
    EXPECT_TRUE(inside(first, kLeft)) << "started on " << describe(first);

    const Monitor order[] = {kRight, kLeft, kRight};
    for (const Monitor& m : order) {
        Geometry shown = shownWithHotKeyOn(m);
        EXPECT_TRUE(inside(shown, m)) << "pointer on " << m.name << ", panel at " << describe(shown);
    }
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

// Both monitors removed at once, as when a laptop leaves its dock, and added back: Qt
// replaces every screen it had. Lumo used to die in the middle of it.
TEST_F(MonitorsEndToEnd, EveryMonitorRemovedAndAddedBackLeavesLumoRunning) {
    movePointerInto(kRight);
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    settledPanelGeometry();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(removeBothMonitors());
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_FALSE(childHasEnded(_lumo)) << "lumo died when the monitors went\n" << log();
        ASSERT_TRUE(addBothMonitors());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_FALSE(childHasEnded(_lumo)) << "lumo died when the monitors came back\n" << log();
    }
    // The panel is still usable, and placed on the monitors as they are now.
    Geometry shown = shownWithHotKeyOn(kRight);
    EXPECT_TRUE(inside(shown, kRight)) << "panel at " << describe(shown);
    EXPECT_FALSE(childHasEnded(_lumo)) << log();
}

}  // namespace
}  // namespace lumo
