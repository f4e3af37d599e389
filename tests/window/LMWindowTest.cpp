/*
 * Drives the panel window against fake hosts and checks what it leaves in them: frame, opacity,
 * visibility, button images and recorded fades. The fixture installs a private preference store
 * and a hand-run main loop, so a test steers the panel by writing settings or host fields and then
 * calling it. Tests that need a grid build one over the same store and join the two with
 * awakeFromNib, which also hands over the margins. The rest use a bare panel and cover placement,
 * colours, timing and clicks.
 */
#include "window/LMWindow.h"

#include <gtest/gtest.h>

#include "fakes/FakeViewHost.h"
#include "fakes/FakePanelHost.h"
#include "grid/LMIconView.h"
#include "support/ManualRunLoop.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"

namespace lumo {
namespace {

using lumo::testing::FakeViewHost;
using lumo::testing::FakePanelHost;

// The store and loop are fixture members, so they outlive the panels and grids that are locals of
// a test body. Those locals are gone by the time TearDown clears the global pointers.
struct LMWindowTest : ::testing::Test {
    ManualRunLoop loop;
    Preferences store;
    FakePanelHost host;
    FakeViewHost gridHost;

    void SetUp() override {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&store);
        store.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
        LMWindow::registerDefaults(store);
        LMIconView::registerDefaults(store);
    }
    void TearDown() override {
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }
};

TEST_F(LMWindowTest, OpensTheConfiguredGroupOrTheOneShownAtTheLastClose) {
    // A group set to show wins over the one stored at the last close: 5 beats 3. With -1 there the
    // stored group is used, and with -1 in both the panel opens on group 1.
    struct Case {
        std::int64_t toShow, shownAtClose, expected;
    } cases[] = {{-1, -1, 1}, {-1, 3, 3}, {5, 3, 5}, {8, -1, 8}};
    for (const Case& c : cases) {
        LMIconView grid(nullptr, &gridHost, store);
        LMWindow panel(host, store);
        panel.awakeFromNib(&grid, {});
        // Both keys are written afresh each round because the store outlives the panel: hide() at
        // the end of a round overwrites the group shown at close, so the next case would otherwise
        // start from that value.
        store.setInteger("groupToShowWhenWindowOpens", c.toShow);
        store.setInteger("groupShownWhenWindowClosed", c.shownAtClose);
        panel.show();
        EXPECT_EQ(grid.groupToShow(), c.expected) << c.toShow << " / " << c.shownAtClose;
        panel.hide();
        EXPECT_EQ(store.integerForKey("groupShownWhenWindowClosed"), c.expected);
    }
}

TEST_F(LMWindowTest, ShowRecentresAPanelThatIsHiddenOrNearlyTransparent) {
    LMWindow panel(host, store);
    // An opacity of 0.005 counts as hidden although the host says visible, while 0.5 counts as
    // shown and leaves the panel where it is. Across, the centred place is (1440 - 400) / 2 = 520.
    struct Case {
        bool visible;
        double opacity;
        bool recentred;
    } cases[] = {{false, 1.0, true}, {true, 0.005, true}, {true, 0.5, false}};
    for (const Case& c : cases) {
        host._frame = Rect(10, 10, 400, 300);
        host.visible = c.visible;
        host._opacity = c.opacity;
        panel.show();
        Rect expected = c.recentred ? Rect(520, 288, 400, 300) : Rect(10, 10, 400, 300);  // 875 - 300 = 575 / 2 rounds up
        EXPECT_EQ(host._frame, expected) << c.visible << " " << c.opacity;
        EXPECT_TRUE(host.visible);
        EXPECT_DOUBLE_EQ(host._opacity, 1.0);
        EXPECT_TRUE(host.isKey);
    }
}

TEST_F(LMWindowTest, FrameFollowsTheGridWithTheMargins) {
    LMWindow panel(host, store);
    LMIconView grid(nullptr, &gridHost, store);
    panel.awakeFromNib(&grid, {40, 12, 12, 12});
    // The margins add 12 + 12 to the width and 40 + 12 to the height, so a 500 by 300 grid needs
    // 524 by 352.
    EXPECT_EQ(panel.frameFittingGridSize({500, 300}), Rect(0, 0, 524, 352));  // hidden: at the origin

    host.visible = true;
    // This panel's centre is at x = 362. A frame 1524 wide centred there would start at 362 - 762
    // = -400, so the left edge is what stops it.
    host._frame = Rect(100, 100, 524, 352);
    // Only wider than the screen, centred on a panel lying inside: starts at the left edge.
    Rect wide = panel.frameFittingGridSize({1500, 300});
    EXPECT_EQ(wide.origin.x, 0);
    EXPECT_EQ(wide.size.width, 1524);
    // Wider and taller than the screen: nothing fits.
    EXPECT_EQ(panel.frameFittingGridSize({1500, 900}), Rect());
}

TEST_F(LMWindowTest, MarginsAreMeasuredFromTheLayout) {
    // The y axis points up, so the top margin is measured from the grid's upper edge at 312.7. The
    // bottom one is cut from 12.7 to 12 in the same way.
    PanelMargins m = LMWindow::measureMargins(Rect(0, 0, 524, 352), Rect(12, 12.7, 500, 300));
    EXPECT_EQ(m.top, 39u);  // 352 - 312.7, truncated
    EXPECT_EQ(m.bottom, 12u);
    EXPECT_EQ(m.left, 12u);
    EXPECT_EQ(m.right, 12u);
}

TEST_F(LMWindowTest, MovedMeansTheCentreIsMoreThan16PointsAway) {
    LMWindow panel(host, store);
    host.visibleFrame = Rect(0, 0, 1000, 800);
    // The screen's centre is (500, 400) and the panel's is (516, 400), so just the horizontal
    // distance counts. Exactly 16 is still in place; the next frame lies 16.5 away.
    host._frame = Rect(316, 250, 400, 300);  // centre 516: 16 points right
    EXPECT_FALSE(panel.hasBeenMoved());
    host._frame = Rect(316.5, 250, 400, 300);
    EXPECT_TRUE(panel.hasBeenMoved());
}

TEST_F(LMWindowTest, SlidesOnScreenAndBackButHideForgetsWhereItWas) {
    LMWindow panel(host, store);
    host.visible = true;
    // The panel spans 1300 to 1700 on a screen 1440 wide. Sliding moves it just far enough for its
    // right edge to meet the screen's, 1440 - 400 = 1040, and leaves y alone.
    host._frame = Rect(1300, 100, 400, 300);
    panel.slideOnscreen();
    EXPECT_EQ(host._frame, Rect(1040, 100, 400, 300));
    EXPECT_EQ(panel.movedFrame(), Rect(1300, 100, 400, 300));
    panel.slideOnscreen();  // wholly visible now: stays, and remembers the first place
    EXPECT_EQ(panel.movedFrame(), Rect(1300, 100, 400, 300));
    panel.slideBack();
    EXPECT_EQ(host._frame, Rect(1300, 100, 400, 300));

    // Slides again from the place off the edge, so that there is a remembered frame for hide() to
    // drop.
    panel.slideOnscreen();
    panel.hide();
    Rect afterHide = host._frame;
    panel.slideBack();
    EXPECT_EQ(host._frame, afterHide);
    EXPECT_EQ(panel.movedFrame(), Rect());
}

TEST_F(LMWindowTest, ButtonImagesContrastWithTheBody) {
    LMWindow panel(host, store);
    // The images follow how dark the body looks, not its colour alone: black at an alpha of 0.005
    // is all but invisible and gets the black images, while at 0.85 it gets the white ones.
    struct Case {
        Color color;
        double alpha;
        const char* close;
        const char* gear;
    } cases[] = {
        {Color::white(), 0.85, "close_button_black", "gear_button_black"},
        {Color::black(), 0.005, "close_button_black", "gear_button_black"},
        {Color::black(), 0.85, "close_button_white", "gear_button_white"},
    };
    for (const Case& c : cases) {
        store.setColor("windowColor", c.color);
        store.setDouble("windowAlpha", c.alpha);
        // This panel has not been through awakeFromNib, so the update is asked for by hand.
        panel.updateColors();
        EXPECT_EQ(host.closeImage, c.close);
        EXPECT_EQ(host.gearImage, c.gear);
    }
}

TEST_F(LMWindowTest, ObservedAppearanceChangesRecolourThePanel) {
    LMIconView grid(nullptr, &gridHost, store);
    LMWindow panel(host, store);
    panel.awakeFromNib(&grid, {});
    // Neither updateColors() nor the loop is run here, so the new colour has to reach the host
    // from within the setter.
    store.setColor("windowColor", Color::white());
    EXPECT_EQ(host.closeImage, "close_button_black");
    store.setBool("animateWindowResizing", true);
    EXPECT_TRUE(panel.useCoreAnimation());
}

TEST_F(LMWindowTest, ResizeAnimationTimeGrowsWithTheChangeOfDiagonal) {
    LMWindow panel(host, store);
    host.fullFrame = Rect(0, 0, 1440, 900);
    host._frame = Rect(0, 0, 360, 480);  // diagonal 600
    // The diagonal grows by 900 - 600 = 300. Scaled by the screen's width of 1440, that adds about
    // 0.04 seconds to the base of 1.2.
    EXPECT_NEAR(panel.animationResizeTime(Rect(0, 0, 540, 720)), 1.2 + 0.2 * 300 / 1440, 1e-9);  // diagonal 900
    // With an empty screen there is no width to divide by, and the base time is used alone.
    host.fullFrame = Rect();
    EXPECT_DOUBLE_EQ(panel.animationResizeTime(Rect(0, 0, 540, 720)), 1.2);
}

TEST_F(LMWindowTest, LargestGridSizeLeavesRoomForMarginsAndFallsBackToTheFirstScreen) {
    LMWindow panel(host, store);
    LMIconView grid(nullptr, &gridHost, store);
    panel.awakeFromNib(&grid, {40, 12, 12, 12});
    // A strip of 16 stays free on each side of the panel: across, 1440 - 32 less the margins 12 +
    // 12 gives 1384; down, 875 - 32 less 40 + 12 gives 791.
    EXPECT_EQ(panel.maxIconViewSize(), (Size{1440 - 16 - 24 - 16, 875 - 16 - 52 - 16}));
    host.visibleFrame = Rect();
    host.firstVisibleFrame = Rect(0, 0, 800, 600);
    EXPECT_EQ(panel.maxIconViewSize(), (Size{800 - 56, 600 - 84}));
    // With neither screen known the answer is an empty size, not a negative one left over from
    // subtracting the margins.
    host.firstVisibleFrame = Rect();
    EXPECT_EQ(panel.maxIconViewSize(), Size());
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

TEST_F(LMWindowTest, AToggleDuringAFadeCutsItShortAndTheLastOneWins) {
    LMWindow panel(host, store);
    // hide, and while it fades out: show; while that fades in: hide again.
    host.visible = true;
    // The hook runs once, inside the next fade, so show() is called while hide() is still on the
    // stack. When hide() resumes it must see that it was overtaken, or it would take the panel
    // away again.
    host.duringNextFade = [&] {
        panel.show();
    };
    panel.hide();
    EXPECT_TRUE(host.visible) << "the show that came during the fade-out stands";
    EXPECT_DOUBLE_EQ(host._opacity, 1.0);

    // Ten quick presses, each arriving while the fade of the one before runs.
    host.visible = true;
    host.fades.clear();
    int presses = 0;
    std::function<void()> press = [&] {
        ++presses;
        // The hook is armed before the toggle because the toggle starts the fade that fires it.
        // Each press thus nests in the one before, and the tenth arms nothing, which ends the
        // chain.
        if (presses < 10) host.duringNextFade = press;
        // Odd presses hide and even ones show, so the tenth has to leave the panel up.
        if (presses % 2) panel.hide();
        else panel.show();
    };
    press();
    EXPECT_EQ(presses, 10);
    EXPECT_TRUE(host.visible) << "the tenth press showed the panel";
    EXPECT_DOUBLE_EQ(host._opacity, 1.0);
    EXPECT_EQ(host.fades.size(), 10u) << "one fade per press, none queued behind another";
    EXPECT_GE(host.stops, 10);
}

// Keeps a copy of each menu, so a test can look at it after the provider's temporary is gone. The
// point is overwritten by each popup.
class RecordingMenuPresenter : public MenuPresenter {
public:
    void popUpMenu(const Menu& menu, Point at) override {
        shown.push_back(menu);
        where = at;
    }
    std::vector<Menu> shown;
    Point where;
};

TEST_F(LMWindowTest, AnAnimatedResizeCrossFadesTheGridAroundTheFrameChange) {
    LMIconView grid(nullptr, &gridHost, store);
    LMWindow panel(host, store);
    panel.awakeFromNib(&grid, {40, 12, 12, 12});
    // Drops whatever awakeFromNib recorded, so the checks below see just this resize.
    host.gridFades.clear();
    host.animations.clear();
    panel.subviewDidResize();
    EXPECT_TRUE(host.gridFades.empty()) << "off by default: the frame is set at once";
    EXPECT_TRUE(host.animations.empty());

    store.setBool("animateWindowResizing", true);
    host.visible = true;
    host._frame = Rect(100, 100, 300, 200);
    // The target and the time are worked out before the resize because the time depends on the
    // current frame. Asked afterwards, the diagonals would match and the time would fall to the
    // base value.
    const Rect target = panel.frameFittingGridSize(grid.viewSize());
    const double seconds = panel.animationResizeTime(target);
    panel.subviewDidResize();
    ASSERT_EQ(host.animations.size(), 1u);
    EXPECT_DOUBLE_EQ(host.animations[0], seconds);
    // Each pair is an opacity and a duration: the grid fades out during the first half of the
    // frame animation and back in during the second.
    EXPECT_EQ(host.gridFades, (std::vector<std::pair<double, double>>{{0, seconds / 2}, {1, seconds / 2}}));
    EXPECT_EQ(host._frame, target);
    EXPECT_DOUBLE_EQ(host.overlayOpacity, 1) << "the overlay is back once the frame is";
}

TEST_F(LMWindowTest, TheGearPopsUpTheMenuItIsHandedAndCloseRunsTheButtonsAction) {
    LMWindow panel(host, store);
    RecordingMenuPresenter presenter;
    panel.gearButtonClicked({10, 10});  // nothing to show yet
    int built = 0;
    panel.setGearMenuProvider([&] {
        ++built;
        return Menu{MenuItem{"Quit Lumo", [] {}}};
    });
    panel.gearButtonClicked({10, 10});
    EXPECT_EQ(built, 0) << "no presenter: no menu built";
    panel.setMenuPresenter(&presenter);
    panel.gearButtonClicked({300, 500});
    panel.gearButtonClicked({300, 500});
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(built, 2) << "asked afresh at each click";
    EXPECT_EQ(presenter.shown[0].at(0).title, "Quit Lumo");
    EXPECT_EQ(presenter.where, (Point{300, 500}));

    int closes = 0;
    // No action is set yet, so this close has to pass without effect; the count below comes from
    // the second call.
    panel.performClose();
    panel.setCloseAction([&] { ++closes; });
    panel.performClose();
    EXPECT_EQ(closes, 1);

    EXPECT_TRUE(panel.iconViewHasUserFocus());
    panel.setSheetAttached(true);
    EXPECT_FALSE(panel.iconViewHasUserFocus());
}

}  // namespace
}  // namespace lumo
