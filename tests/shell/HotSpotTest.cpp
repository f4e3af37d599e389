/*
 * Checks the screen areas that act as hot spots and the view that reacts when the pointer rests in
 * one. The first tests compute rectangles from a place number and a screen. The view tests then
 * send pointer events by hand and move a manual run loop forward, so delays pass without real
 * waiting. The fixture stands in for the panel: a toggle is counted and flips a flag, which the
 * view asks for to tell showing from hiding.
 */
#include <gtest/gtest.h>

#include "fakes/FakeHotSpotDesktop.h"
#include "shell/HotSpotPlaces.h"
#include "shell/LMHotSpotView.h"
#include "support/ManualRunLoop.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using namespace lumo::testing;

struct PlaceCase {
    std::int64_t place;
    Rect expected;
};

// Corners are 4 by 4 and edges are 1 thick, kept 28 away from both ends: 1440 - 2 * 28 = 1384 and
// 900 - 2 * 28 = 844. Since y grows upwards, the top edge lies at 899.
TEST(HotSpotPlaces, EveryPlaceOnA1440By900Screen) {
    const Rect screen{0, 0, 1440, 900};
    const PlaceCase cases[] = {
        {1, {0, 896, 4, 4}},     {2, {0, 28, 1, 844}},      {3, {0, 0, 4, 4}},
        {4, {28, 0, 1384, 1}},   {5, {1436, 0, 4, 4}},      {6, {1439, 28, 1, 844}},
        {7, {1436, 896, 4, 4}},  {8, {28, 899, 1384, 1}},
        // Out of range is the top edge.
        {12, {28, 899, 1384, 1}}, {-3, {28, 899, 1384, 1}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.place);
        // Place 0 yields no rectangle, so the optional is checked before it is dereferenced.
        ASSERT_TRUE(hotSpotRect(c.place, screen));
        EXPECT_EQ(*hotSpotRect(c.place, screen), c.expected);
    }
    EXPECT_FALSE(hotSpotRect(0, screen));
}

// Worked out for place 7: x is 1440 + 800 - 4 = 2236 and y is 100 + 600 - 4 = 696. For place 2, y
// is 100 + 28 = 128 and the height 600 - 56 = 544.
TEST(HotSpotPlaces, AScreenAwayFromTheOriginMovesEverySpotWithIt) {
    EXPECT_EQ(*hotSpotRect(7, {1440, 100, 800, 600}), (Rect{2236, 696, 4, 4}));
    EXPECT_EQ(*hotSpotRect(2, {1440, 100, 800, 600}), (Rect{1440, 128, 1, 544}));
}

class HotSpotViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Timers started by the view land on this loop, where they fire when a test advances it.
        RunLoop::setMain(&loop);
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
    }
    void TearDown() override {
        // The view is destroyed while the main run loop is still set.
        view.reset();
        RunLoop::setMain(nullptr);
    }
    // May be called again within a test; the earlier view and window are then replaced. Toggles
    // and panelVisible keep their values, so a loop has to reset them itself.
    LMHotSpotView& makeView() {
        view = std::make_unique<LMHotSpotView>(prefs);
        view->setTarget([this] {
            ++toggles;
            panelVisible = !panelVisible;
        }, [this] { return panelVisible; });
        window = std::make_unique<FakeHotSpotWindow>(Rect{0, 0, 4, 4}, *view, alive);
        view->setWindow(window.get());
        return *view;
    }

    ManualRunLoop loop;
    Preferences prefs;
    std::unique_ptr<LMHotSpotView> view;
    std::unique_ptr<FakeHotSpotWindow> window;
    int alive = 0;
    int toggles = 0;
    bool panelVisible = false;
};

// Entering with the panel up or down, resting, and what has happened by then.
struct EntryCase {
    const char* what;
    double delay;
    bool ignoreDelayOnHide;
    bool panelVisible;
    double rest;  // seconds inside before leaving
    int toggles;
};

TEST_F(HotSpotViewTest, TheDelayAndTheHideWithoutDelayRule) {
    const EntryCase cases[] = {
        {"passing through in 0.2 s does nothing", 0.35, true, false, 0.2, 0},
        {"resting 0.4 s opens the panel", 0.35, true, false, 0.4, 1},
        {"resting long still toggles once", 0.35, true, false, 30, 1},
        {"a visible panel hides at once", 0.35, true, true, 0.0, 1},
        {"without the rule the hide waits: passing through keeps it", 0.35, false, true, 0.2, 0},
        {"without the rule the hide waits: resting hides", 0.35, false, true, 0.4, 1},
        {"a delay of 0 opens at once", 0, true, false, 0.0, 1},
        {"a negative delay opens at once", -1, true, false, 0.0, 1},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.setDouble("cursorHotSpotDelay", c.delay);
        prefs.setBool("ignoreCursorHotSpotDelayOnHide", c.ignoreDelayOnHide);
        LMHotSpotView& v = makeView();
        toggles = 0;
        panelVisible = c.panelVisible;
        v.mouseEntered();
        loop.advance(c.rest);
        v.mouseExited();
        // Time goes on after the pointer has left. A delay timer that survived the exit would fire
        // here and raise the count.
        loop.advance(5);
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_FALSE(v.isDelayTimerPending());
    }
}

// The flag flips with each toggle, so the second entry is a hide and the other two are showings.
TEST_F(HotSpotViewTest, EachEntryTogglesOnceAgain) {
    LMHotSpotView& v = makeView();
    for (int entry = 1; entry <= 3; ++entry) {
        v.mouseEntered();
        loop.advance(0.4);
        v.mouseExited();
        EXPECT_EQ(toggles, entry);
    }
}

TEST_F(HotSpotViewTest, ChangedSettingsReachALiveSpot) {
    LMHotSpotView& v = makeView();
    // Set after the view was made. At 0.5 s the new delay of 1 s is still running, and at 1.1 s it
    // has passed.
    prefs.setDouble("cursorHotSpotDelay", 1.0);
    v.mouseEntered();
    loop.advance(0.5);
    EXPECT_EQ(toggles, 0) << "the spot kept the old delay";
    loop.advance(0.6);
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotSpotViewTest, TheHighlightIsRedOnlyWhileThePointerIsInside) {
    prefs.setBool("highlightHotSpots", true);
    LMHotSpotView& v = makeView();
    RecordingCanvas canvas;
    v.mouseEntered();
    v.drawRect(canvas, {0, 0, 4, 4});
    v.mouseExited();
    v.drawRect(canvas, {0, 0, 4, 4});
    auto fills = canvas.all<canvas_op::FillRect>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, Color::red_());
    EXPECT_EQ(fills[1].color.alpha, 0);
    // One redraw is requested on entry and one on exit. The drawing after the exit still fills,
    // but with a fully transparent colour.
    EXPECT_EQ(window->redraws, 2);

    // Turned off while red: cleared, and never drawn again.
    v.mouseEntered();
    prefs.setBool("highlightHotSpots", false);
    EXPECT_EQ(v.currentColor().alpha, 0);
    RecordingCanvas after;
    v.drawRect(after, {0, 0, 4, 4});
    EXPECT_TRUE(after.ops().empty());
}

// Nothing sets highlightHotSpots here, so the registered default has to leave it off.
TEST_F(HotSpotViewTest, WithoutHighlightingTheSpotNeverDraws) {
    LMHotSpotView& v = makeView();
    RecordingCanvas canvas;
    v.mouseEntered();
    v.drawRect(canvas, {0, 0, 4, 4});
    EXPECT_TRUE(canvas.ops().empty());
    EXPECT_EQ(window->redraws, 0);
}

}  // namespace
}  // namespace lumo
