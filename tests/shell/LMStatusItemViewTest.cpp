/*
 * Drives LMStatusItemView with mouse, drag, notification and drawing calls and checks what reaches
 * a fake status item, how often the toggle action runs and which icon is chosen. The fixture
 * installs a manual run loop as the main one, so time passes when a test calls advance() and a
 * half-second hold needs no real waiting. The view works on the fixture's `item` by pointer and
 * calls back into the fixture, so a test changes those fields and then watches the view react.
 * Progress pictures are checked by reading back their recorded drawing operations.
 */
#include "shell/LMStatusItemView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fakes/FakeStatusBar.h"
#include "grid/IconGridPainter.h"
#include "shell/ShellNotifications.h"
#include "shell/StatusItemImages.h"
#include "support/ManualRunLoop.h"
#include "support/NotificationCenter.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using namespace lumo::testing;

constexpr Point kInside{10, 10};
// Differs from kInside in y alone; 40 lies beyond the item, which is what the drag tests rely on.
constexpr Point kOutside{10, 40};

MouseEvent at(Point p, std::uint64_t flags = 0) { return {p, flags, 0}; }

class StatusItemViewTest : public ::testing::Test {
protected:
    // The loop must be in place before makeView(), since the hold timer has to land on the loop
    // that the tests advance.
    void SetUp() override { RunLoop::setMain(&loop); }
    void TearDown() override {
        // The view goes first, while the main loop is still installed, so its teardown never runs
        // without one.
        view.reset();
        RunLoop::setMain(nullptr);
    }
    // Replaces any earlier view, so a reference from a previous call dangles after this one. The
    // new view is built before the old one is destroyed, and for that moment both point at the
    // same item. The tray callback reads `darkTray` through the fixture, so a later change to the
    // field is seen the next time the view asks.
    LMStatusItemView& makeView(bool dark = false) {
        darkTray = dark;
        view = std::make_unique<LMStatusItemView>(&item, [this] { return darkTray; });
        view->setAction([this] { ++toggles; });
        view->setMenu({MenuItem{"Quit Lumo", [] {}}});
        return *view;
    }
    std::size_t menusOpened() const { return item.poppedUpMenus.size(); }

    ManualRunLoop loop;
    FakeStatusItem item;
    std::unique_ptr<LMStatusItemView> view;
    bool darkTray = false;
    int toggles = 0;
};

// A press, how long it is held and with which modifiers, and what it does.
struct ClickCase {
    const char* what;
    std::uint64_t flags;
    double held;
    int toggles, menus, beeps;
};

TEST_F(StatusItemViewTest, ClicksByHoldTimeAndModifier) {
    // The threshold is half a second: 0.3 stays a click, 0.6 becomes a menu. Shift and Option each
    // beep alone but together act as no modifier, so testing single bits would fail the last two
    // rows, while comparing the raw flags exactly would fail the row with 0x2.
    const ClickCase cases[] = {
        {"a quick click toggles", 0, 0.3, 1, 0, 0},
        {"a press held 0.6 s opens the menu and toggles nothing", 0, 0.6, 0, 1, 0},
        {"Super (Control) opens the menu at once", ModifierFlag::Control, 0.1, 0, 1, 0},
        {"Shift beeps", ModifierFlag::Shift, 0.1, 0, 0, 1},
        {"Ctrl (Command) beeps", ModifierFlag::Command, 0.1, 0, 0, 1},
        {"Alt (Option) beeps", ModifierFlag::Option, 0.1, 0, 0, 1},
        {"Alt held long still only beeps", ModifierFlag::Option, 0.8, 0, 0, 1},
        {"Shift with the left/right device bits beeps", ModifierFlag::Shift | 0x2, 0.1, 0, 0, 1},
        {"Shift-Alt is a plain click", ModifierFlag::Shift | ModifierFlag::Option, 0.3, 1, 0, 0},
        {"Shift-Alt held long opens the menu", ModifierFlag::Shift | ModifierFlag::Option, 0.6, 0, 1, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, so the address held by the previous row's view stays valid until
        // makeView() replaces that view. This also clears the beeps and menus counted so far.
        item = FakeStatusItem();
        toggles = 0;
        LMStatusItemView& v = makeView();
        v.mouseDown(at(kInside, c.flags));
        loop.advance(c.held);
        // Sent even when the menu has already opened; that release must not count as a click as
        // well.
        v.mouseUp(at(kInside, c.flags));
        loop.advance(1.0);  // nothing left pending fires later
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_EQ(int(menusOpened()), c.menus);
        EXPECT_EQ(item.beeps, c.beeps);
        EXPECT_FALSE(v.isHighlighted()) << "the highlight outlived the click";
    }
}

TEST_F(StatusItemViewTest, ARightClickOpensTheMenuAtOnce) {
    makeView().rightMouseDown(at(kInside));
    EXPECT_EQ(menusOpened(), 1u);
    EXPECT_EQ(toggles, 0);
}

TEST_F(StatusItemViewTest, DraggingOutAndReleasingTogglesNothing) {
    LMStatusItemView& v = makeView();
    v.mouseDown(at(kInside));
    loop.advance(0.1);
    v.mouseDragged(at(kOutside));
    EXPECT_FALSE(v.isHighlighted());
    // 0.7 s after the press. A timer that survived the drag would have fired at 0.5 s.
    loop.advance(0.6);
    v.mouseUp(at(kOutside));
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(menusOpened(), 0u) << "the hold timer kept running outside the item";
}

TEST_F(StatusItemViewTest, DraggingBackInsideRestartsTheHalfSecond) {
    LMStatusItemView& v = makeView();
    v.mouseDown(at(kInside));
    loop.advance(0.3);
    v.mouseDragged(at(kOutside));
    loop.advance(0.1);
    v.mouseDragged(at(kInside));  // back in at 0.4 s: the menu is due at 0.9 s
    EXPECT_TRUE(v.isHighlighted());
    // Now at 0.85 s: past the first press's 0.5 s, but short of the 0.9 s counted from the return.
    loop.advance(0.45);
    EXPECT_EQ(menusOpened(), 0u) << "the menu opened on the first press's time";
    // Now at 0.95 s, so the restarted timer has fired.
    loop.advance(0.1);
    EXPECT_EQ(menusOpened(), 1u);
    v.mouseUp(at(kInside));
    EXPECT_EQ(toggles, 0);
}

TEST_F(StatusItemViewTest, TheItemIsHighlightedWhileItsMenuIsOpen) {
    LMStatusItemView& v = makeView();
    bool highlightedWhileOpen = false;
    // Looks at the view from inside the popup, the one moment when the highlight should be on;
    // after advance() returns the menu is already closed.
    item.whileMenuIsOpen = [&] { highlightedWhileOpen = v.isHighlighted(); };
    v.mouseDown(at(kInside));
    loop.advance(0.5);
    EXPECT_TRUE(highlightedWhileOpen);
    // No mouseUp was sent, so the highlight has to end with the menu and not wait for a release.
    EXPECT_FALSE(v.isHighlighted());
}

TEST_F(StatusItemViewTest, AMenuActionThatRemovesTheViewIsSafe) {
    makeView();
    // Destroys the view while its own rightMouseDown is still on the stack. Code that runs after
    // the popup returns must therefore not touch members without first knowing that the object
    // still exists.
    item.whileMenuIsOpen = [&] { view.reset(); };
    view->rightMouseDown(at(kInside));
    EXPECT_EQ(view, nullptr);
}

TEST_F(StatusItemViewTest, AFileDraggedOntoTheItemOpensThePanel) {
    LMStatusItemView& v = makeView();
    v.draggingEntered();
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(v.isHighlighted());
    EXPECT_GE(item.immediateRedraws, 1) << "the highlight must show before the panel opens";
    // Leaving takes the highlight away but does not toggle again, so the panel that the drag
    // opened stays up.
    v.draggingExited();
    EXPECT_FALSE(v.isHighlighted());
    EXPECT_EQ(toggles, 1);
}

TEST_F(StatusItemViewTest, TheLengthIsTheIconsWidthPlusEight) {
    makeView();
    EXPECT_EQ(item.length, kStatusItemImageSide + 8);
}

// The bar of a progress picture: its frame and its filled part.
struct ProgressBar {
    Rect frame, bar;
    Color color;
};

// Expects one filled rectangle, the bar, and one filled path, the frame. ASSERT macros need a void
// function, so after a failed expectation this returns a default value early instead of indexing
// an empty list.
ProgressBar barOf(const ImageRef& image) {
    EXPECT_TRUE(image && image->picture());
    ProgressBar out;
    if (!image || !image->picture()) return out;
    auto fills = image->picture()->all<canvas_op::FillRect>();
    auto frames = image->picture()->all<canvas_op::FillPath>();
    EXPECT_EQ(fills.size(), 1u);
    EXPECT_EQ(frames.size(), 1u);
    if (fills.empty() || frames.empty()) return out;
    out.bar = fills[0].rect;
    out.color = fills[0].color;
    EXPECT_EQ(frames[0].color, fills[0].color);
    // The one-point ring just inside (1, 1, 14, 14).
    EXPECT_EQ(frames[0].path, Path().addRect({1, 1, 14, 14}).addRect({2, 2, 12, 12}));
    // Even-odd filling is what cuts the inner rectangle out of the outer one; comparing the path
    // alone would not prove the frame is hollow.
    EXPECT_TRUE(frames[0].evenOdd);
    return out;
}

TEST_F(StatusItemViewTest, ProgressStepsDrawABarInBothIcons) {
    LMStatusItemView& v = makeView();
    NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr,
                                             Value::dictionary({{"step", Value(3)}, {"count", Value(4)}}));
    ASSERT_TRUE(v.progressImage() && v.altProgressImage());
    EXPECT_EQ(v.progressImage()->size(), (Size{16, 16}));
    ProgressBar light = barOf(v.progressImage()), dark = barOf(v.altProgressImage());
    // The inside of the frame is 12 wide and starts at 2; step 3 of 4 gives 12 * 3 / 4 = 9.
    EXPECT_EQ(light.bar, (Rect{2, 2, 9, 12}));
    EXPECT_EQ(dark.bar, (Rect{2, 2, 9, 12}));
    EXPECT_EQ(light.color, Color::black());
    EXPECT_EQ(dark.color, Color::white());
    EXPECT_EQ(v.currentIcon(), v.progressImage());
    EXPECT_GE(item.immediateRedraws, 1) << "a scan on the main thread would never show its progress";

    // Unclamped, 12 * 9 / 4 would be 27 wide and run out of the 16-point image.
    v.showProgressStep(9, 4);  // a step past the end fills the frame and no more
    EXPECT_EQ(barOf(v.progressImage()).bar, (Rect{2, 2, 12, 12}));

    // A count of zero ends the progress display: the picture is dropped and the ordinary icon
    // returns.
    v.showProgressStep(0, 0);
    EXPECT_EQ(v.progressImage(), nullptr);
    EXPECT_EQ(v.currentIcon()->name(), kStatusItemBlackImage);
}

struct IconCase {
    const char* what;
    bool dark, highlighted, scanning;
    const char* expected;  // an image name, or "light progress" / "dark progress"
};

TEST_F(StatusItemViewTest, TheIconFollowsTheTrayTheHighlightAndTheScan) {
    // A highlight turns the ordinary icon white even on a light tray, but it does not affect a
    // progress picture: the light scanning row is highlighted and still expects the light one.
    const IconCase cases[] = {
        {"light tray", false, false, false, kStatusItemBlackImage},
        {"dark tray", true, false, false, kStatusItemWhiteImage},
        {"light tray, highlighted", false, true, false, kStatusItemWhiteImage},
        {"dark tray, highlighted", true, true, false, kStatusItemWhiteImage},
        {"light tray, scanning", false, true, true, "light progress"},
        {"dark tray, scanning", true, false, true, "dark progress"},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        LMStatusItemView& v = makeView(c.dark);
        // The press is never released and the loop is not advanced, so the highlight holds and no
        // menu opens while the icon is read.
        if (c.highlighted) v.mouseDown(at(kInside));
        if (c.scanning) v.showProgressStep(1, 2);
        ImageRef icon = v.currentIcon();
        std::string expected = c.expected;
        if (expected == "light progress") EXPECT_EQ(icon, v.progressImage());
        else if (expected == "dark progress") EXPECT_EQ(icon, v.altProgressImage());
        else EXPECT_EQ(icon->name(), expected);
    }
}

TEST_F(StatusItemViewTest, TheDarkModeNotificationAsksTheDesktopAgain) {
    LMStatusItemView& v = makeView(false);
    darkTray = true;
    NotificationCenter::defaultCenter().post(kDarkModeChangedNotification);
    EXPECT_TRUE(v.darkModeOn());
    EXPECT_EQ(v.currentIcon()->name(), kStatusItemWhiteImage);
    RecordingCanvas canvas;
    v.drawRect(canvas);
    EXPECT_EQ(item.backgroundsDark, std::vector<bool>{true}) << "a white icon on a light background";
}

TEST_F(StatusItemViewTest, DrawingCentresTheIconOverTheBarsBackground) {
    LMStatusItemView& v = makeView();
    item.size = {25, 22};
    v.mouseDown(at(kInside));
    RecordingCanvas canvas;
    v.drawRect(canvas);
    ASSERT_EQ(item.backgroundsHighlighted, std::vector<bool>{true});
    auto images = canvas.all<canvas_op::DrawImage>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image->name(), kStatusItemWhiteImage);
    const Rect place = images[0].destination;
    EXPECT_EQ(place.size, (Size{16, 16}));
    EXPECT_EQ(place.origin.y, 3);
    // Centring 16 in 25 gives 4.5, so either 4 or 5 is accepted here and the next check demands a
    // whole number. Vertically, (22 - 16) / 2 is exactly 3.
    EXPECT_NEAR(place.origin.x, 4.5, 0.5);
    EXPECT_EQ(place.origin.x, std::round(place.origin.x)) << "not on whole points";
    EXPECT_EQ(images[0].opacity, 1.0);

    v.setStatusItem(nullptr);  // detached: nothing to draw into
    RecordingCanvas detached;
    v.drawRect(detached);
    EXPECT_TRUE(detached.ops().empty());
}

}  // namespace
}  // namespace lumo
