// The panel's body: translucent in the window colour where the desktop blends
// windows, opaque where nothing does (it would show black), border alike.

#include "window/LMBkgndView.h"

#include <gtest/gtest.h>

#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

TEST(LMBkgndViewTest, BodyIsTranslucentOnlyWhereTheDesktopBlendsIt) {
    Preferences store;
    store.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
    store.setObject("windowAlpha", Value(0.6));
    store.setBool("drawWindowBorder", true);
    int redraws = 0;
    LMBkgndView view(store, [&] { ++redraws; });
    const Rect bounds(0, 0, 400, 300);
    struct Case {
        bool blended;
        double alpha;
        int redraws;  // asked of the widget by the change
    };
    for (const Case& c : {Case{true, 0.6, 0}, Case{false, 1.0, 1}, Case{false, 1.0, 0}, Case{true, 0.6, 1}}) {
        const int before = redraws;
        view.setBlended(c.blended);
        EXPECT_EQ(view.isBlended(), c.blended);
        RecordingCanvas canvas;
        view.drawRect(canvas, bounds, bounds);
        const auto fills = canvas.all<canvas_op::FillPath>();
        const auto strokes = canvas.all<canvas_op::StrokePath>();
        ASSERT_EQ(fills.size(), 1u);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_NEAR(fills[0].color.alpha, c.alpha, 1e-6) << c.blended;
        EXPECT_NEAR(strokes[0].color.alpha, c.alpha, 1e-6) << c.blended;
        EXPECT_EQ(redraws - before, c.redraws) << c.blended;
    }
}

// An opacity no slider offers, written into the preferences file by hand, draws
// as the slider's nearest end.
TEST(LMBkgndViewTest, AStoredOpacityBeyondTheSliderDrawsAsItsNearestEnd) {
    struct Case {
        double stored, drawn;
    } cases[] = {{5, 1}, {-0.5, 0}, {0.4, 0.4}};
    for (const Case& c : cases) {
        Preferences store;
        store.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
        store.setObject("windowAlpha", Value(c.stored));
        LMBkgndView view(store, [] {});
        view.setBlended(true);
        RecordingCanvas canvas;
        const Rect bounds(0, 0, 400, 300);
        view.drawRect(canvas, bounds, bounds);
        const auto fills = canvas.all<canvas_op::FillPath>();
        ASSERT_EQ(fills.size(), 1u) << c.stored;
        EXPECT_NEAR(fills[0].color.alpha, c.drawn, 1e-6) << c.stored;
    }
}

}  // namespace
}  // namespace lumo
