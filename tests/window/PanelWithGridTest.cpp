// The panel with a real grid, catalog and group bar behind it.

#include <gtest/gtest.h>

#include "fakes/FakePanelHost.h"
#include "fakes/FakeStatsControlHost.h"
#include "fakes/NotificationRecorder.h"
#include "fakes/GridFixture.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "window/LMStatsControl.h"
#include "window/LMWindow.h"

namespace lumo {
namespace {

class PanelWithGridTest : public lumo::testing::GridFixture {
protected:
    PanelWithGridTest() {
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::GridView));
        LMWindow::registerDefaults(prefs);
        LMStatsControl::registerDefaults(prefs);
        scanFound({apps({"Zebra Paint", "Alpha Calculator", "Mail Reader"})});
        makeView(AppGroup::Included);
        panel = std::make_unique<LMWindow>(panelHost, prefs);
        panel->awakeFromNib(view.get(), {40, 14, 14, 14});
    }
    ~PanelWithGridTest() override {
        panel.reset();
        bar.reset();
    }

    // The bar as the panel lays it out: from its left inset to as far as the right inset,
    // in a superview as wide as the panel.
    struct BarInPanel : lumo::testing::FakeStatsControlHost {
        explicit BarInPanel(const lumo::testing::FakePanelHost& panel) : panel(panel) {}
        double superviewWidth() const override { return panel._frame.width(); }
        void followPanel() { barFrame = Rect(kInset, 4, std::max(0.0, panel._frame.width() - 2 * kInset), 20); }
        static constexpr double kInset = 36;
        const lumo::testing::FakePanelHost& panel;
    };
    void addBar() {
        panelHost._frame = Rect(0, 0, 600, 400);
        barHost.followPanel();
        bar = std::make_unique<LMStatsControl>(catalog.get(), view.get(), barHost, prefs);
        bar->awakeFromNib();
        panel->setStatsControl(bar.get());
    }

    lumo::testing::FakePanelHost panelHost;
    BarInPanel barHost{panelHost};
    std::unique_ptr<LMStatsControl> bar;
    std::unique_ptr<LMWindow> panel;
};

TEST_F(PanelWithGridTest, AHiddenPanelComesBackWithNoFilterAndNoSelection) {
    panel->show();
    type(U"ze");
    ASSERT_EQ(view->filterSubstring(), "ze");
    view->selectCoords(view->coordsOfPoint(centreOf(0, 0)));
    ASSERT_NE(view->selectedCoords(), Coords::empty());
    lumo::testing::NotificationRecorder recorder({kSelectedAppChangedNotification});

    panel->hide();
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_FALSE(view->isFilterSubstringTimerRunning());
    EXPECT_EQ(view->selectedCoords(), Coords::empty());
    EXPECT_EQ(recorder.count(kSelectedAppChangedNotification), 1u) << "the overlay hears the label is gone";
    panel->show();
    EXPECT_EQ(view->filterSubstring(), "");
}

TEST_F(PanelWithGridTest, LosingTheKeyboardFocusResetsTheGrid) {
    panel->show();
    type(U"ma");
    host.clearRecords();
    panel->windowDidResignKey();
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_GT(host.wholeRedraws, 0);

    // Hidden, it was reset already: the focus going away redraws nothing out of sight.
    panel->hide();
    host.clearRecords();
    panel->windowDidResignKey();
    EXPECT_EQ(host.wholeRedraws, 0);
}

TEST_F(PanelWithGridTest, TabGoesToTheGroupBarBeforeTheGrid) {
    addBar();
    EXPECT_TRUE(panel->keyDown(key(KeyCharacter::Tab)));
    EXPECT_EQ(view->groupToShow(), AppGroup::Running) << "no favourites: Included -> Running";
    EXPECT_EQ(bar->indexOfSelectedButton(), 4);
    EXPECT_TRUE(panel->keyDown(key(U'z')));
    EXPECT_EQ(view->filterSubstring(), "z") << "other keys reach the grid";
}

TEST_F(PanelWithGridTest, AGroupLargerThanTheScreenGetsTheLargestPanelTheScreenAllows) {
    frameFollowsPanel = true;
    host.maxSize = panel->maxIconViewSize();
    panel->show();
    scanFound({numberedApps(10000)});
    view->setGroupToShow(AppGroup::TotalFlat);
    const Rect frame = panelHost.frame();
    ASSERT_FALSE(frame.isEmpty()) << "the panel must not vanish";
    EXPECT_TRUE(containsRect(panelHost.visibleFrame, frame));
    EXPECT_EQ(frame.height(), std::round(host.maxSize.height + 40 + 14)) << "as tall as the screen allows";
    EXPECT_TRUE(view->isScrollable());
}

// A small group makes a small grid, but the panel stays wide enough for the group bar's
// tiny labels beside the close and gear buttons; the grid sits in the middle of it.
TEST_F(PanelWithGridTest, APanelForAFewIconsIsStillWideEnoughForTheWholeGroupBar) {
    addBar();
    // Widths of the tiny labels in the bar's 10-point font.
    barHost.labelWidths = {{"T", 6}, {"I", 3}, {"E", 7}, {"F", 6}, {"R", 7}};
    const struct {
        const char* what;
        std::size_t apps;
        std::int64_t largestIcon;
    } cases[] = {{"one app", 1, 64}, {"two apps", 2, 64}, {"one app, 32 px icons", 1, 32}, {"eight apps, 32 px icons", 8, 32}};
    for (const auto& c : cases) {
        prefs.setInteger(kMaximumIconSizeKey, c.largestIcon);
        scanFound({numberedApps(c.apps)});
        view->setGroupToShow(AppGroup::TotalFlat);
        panel->show();
        const Rect frame = panelHost._frame;
        const double gridWidth = view->visibleSize().width;
        barHost.followPanel();
        bar->frameDidChange();

        ASSERT_LT(gridWidth + 28, frame.width()) << c.what << ": the grid alone would give a narrower panel";
        EXPECT_EQ(bar->labelForm(), LMStatsControl::LabelForm::Tiny) << c.what;
        EXPECT_LE(double(bar->calcButtonsTotalWidth()), bar->usedFrame().width()) << c.what << ": no label clipped";
        EXPECT_EQ(barHost.barFrame.maxX(), frame.width() - BarInPanel::kInset)
            << c.what << ": the bar ends the gear button's room short of the panel's edge";
        EXPECT_DOUBLE_EQ(panelHost.gridLeft + gridWidth + panelHost.gridRight, frame.width()) << c.what;
        EXPECT_LE(std::abs(panelHost.gridLeft - panelHost.gridRight), 1.0) << c.what << ": the grid is centred";
        panel->hide();
    }

    // A group that needs more than the bar does takes the layout's margins as they are.
    prefs.setInteger(kMaximumIconSizeKey, 64);
    scanFound({numberedApps(12)});
    view->setGroupToShow(AppGroup::TotalFlat);
    EXPECT_EQ(panelHost._frame.width(), std::round(view->visibleSize().width + 28));
    EXPECT_EQ(panelHost.gridLeft, 14);
    EXPECT_EQ(panelHost.gridRight, 14);
}

// The panel opens on the screen under the pointer, which need not be the one the grid was
// last laid out for: a group sized for a large screen must shrink to fit a small one, and
// grow back on the large one.
TEST_F(PanelWithGridTest, APanelOpenedOnAnotherScreenTakesTheSizeThatScreenAllows) {
    frameFollowsPanel = true;
    host.maxSizeFrom = [this] { return panel->maxIconViewSize(); };
    const Rect large{0, 0, 1440, 875}, small{1440, 0, 640, 480};
    panelHost.visibleFrame = large;
    scanFound({numberedApps(300)});
    view->setGroupToShow(AppGroup::TotalFlat);
    panel->show();
    const Rect onLarge = panelHost.frame();
    ASSERT_TRUE(containsRect(large, onLarge));
    ASSERT_GT(onLarge.width(), small.width()) << "the fixture needs a panel wider than the small screen";

    const struct {
        const char* what;
        Rect screen;
        bool asLargeAsFirst;
    } cases[] = {{"the small screen", small, false},
                 {"back on the large screen", large, true},
                 {"the small one again", small, false}};
    for (const auto& c : cases) {
        panel->hide();
        panelHost.visibleFrame = c.screen;
        panel->show();
        const Rect frame = panelHost.frame();
        EXPECT_TRUE(containsRect(c.screen, frame))
            << c.what << ": " << frame.minX() << "," << frame.minY() << " " << frame.width() << "x" << frame.height();
        if (c.asLargeAsFirst) {
            EXPECT_EQ(frame.width(), onLarge.width()) << c.what;
        }
    }
}

}  // namespace
}  // namespace lumo
