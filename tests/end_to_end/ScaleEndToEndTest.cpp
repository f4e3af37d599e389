// Ten thousand applications in the real lumo: the panel stays on screen at the
// largest size the screen allows, shows icons, and the keys scroll the grid
// inside it without changing the panel.

#include <fstream>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;  // XvfbSession's screen
constexpr int kApplications = 10000;

class ScaleEndToEnd : public LumoEndToEnd {
protected:
    void SetUp() override {
        LumoEndToEnd::SetUp();
        if (IsSkipped()) return;
        // Generated entries share the fixture's icons: drawing them is what is looked at here.
        const char* icons[] = {"zebra-paint", "alpha-calculator", "mail-reader", "violet-notes"};
        for (int i = 0; i < kApplications; ++i) {
            std::ofstream(_tmp.file("system/applications/generated-" + std::to_string(i) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=Generated " << i << "\nExec=true\nIcon=" << icons[i % 4]
                << "\n";
        }
    }
    std::string screenshot(const std::string& name) { return testing::screenshot(_tmp.file(name)); }
    std::string settledShot(const std::string& name, const Geometry& panel) {
        return testing::settledShot(_tmp.file(name), panel);
    }
    // A settled screenshot once at least `minimum` strongly coloured pixels are in the panel: the
    // icons load in the catalog's order, the last ones late in a slow (sanitizer) build.
    std::string shotWithIcons(const std::string& name, const Geometry& panel, long minimum) {
        waitFor([&] { return saturatedPixels(screenshot(name + "-wait.png"), panel) > minimum; }, 90);
        return settledShot(name, panel);
    }
    void pressAndSettle(const char* key) {
        runCommand({"xdotool", "key", key});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
};

TEST_F(ScaleEndToEnd, TenThousandApplicationsScrollInsideAPanelOnScreen) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 30)) << "the panel never appeared\n" << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10));
    // The first frame on screen is already the finished panel, not a default-sized one.
    const Geometry first = panelGeometry();
    // Out of the way: no label, no highlight over the grid.
    runCommand({"xdotool", "mousemove", "0", "0"});
    const Geometry panel = settledPanelGeometry();
    EXPECT_EQ(first.width, panel.width) << "the panel changed its size after it appeared";
    EXPECT_EQ(first.height, panel.height);
    ASSERT_GT(panel.width, kScreenWidth / 2) << "the panel vanished or shrank\n" << log();
    ASSERT_GT(panel.height, kScreenHeight / 2);
    EXPECT_GE(panel.x, 0);
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.x + panel.width, kScreenWidth);
    EXPECT_LE(panel.y + panel.height, kScreenHeight);

    // Icons come in as the loader reaches them; the first screenful fills with them.
    const long area = long(panel.width) * panel.height;
    const std::string top = shotWithIcons("top", panel, area / 3);
    EXPECT_GT(saturatedPixels(top, panel), area / 3) << "icons fill the panel";

    pressAndSettle("End");
    const std::string end = shotWithIcons("end", panel, area / 8);
    EXPECT_GT(saturatedPixels(end, panel), area / 8) << "the last applications' icons are drawn";
    EXPECT_GT(changedShare(top, end, panel), 0.2) << "End shows another part of the grid";
    const Geometry afterEnd = panelGeometry();
    EXPECT_EQ(afterEnd.width, panel.width) << "scrolling leaves the panel as it is";
    EXPECT_EQ(afterEnd.height, panel.height);

    pressAndSettle("Home");
    EXPECT_LT(changedShare(top, settledShot("home", panel), panel), 0.01) << "Home is back at the top";
    pressAndSettle("Next");  // Page Down
    EXPECT_GT(changedShare(top, screenshot("page.png"), panel), 0.2);
    EXPECT_TRUE(panelIsMapped()) << log();
}

}  // namespace
}  // namespace lumo
