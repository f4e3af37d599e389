// A scan's progress on Lumo's icon in docks: the picture and when the controller shows it.

#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"
#include "shell/DockProgressIcon.h"
#include "platform/DockTile.h"
#include "support/NotificationCenter.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// Records what Lumo's dock icon was asked to show.
class FakeDockTile : public DockTile {
public:
    // Null unless a test sets it. The controller tests below leave it null, so their icons are
    // drawn without a blank underneath.
    ImageRef blankIcon() override { return blank; }
    void setIconImage(ImageRef image) override { icons.push_back(image); }
    // A hidden bar is stored as -1, outside the range 0 to 1, so it cannot be mistaken for a
    // visible bar at 0.
    void setProgress(double fraction, bool visible) override { progress.push_back(visible ? fraction : -1); }

    ImageRef blank;
    std::vector<ImageRef> icons;
    std::vector<double> progress;  // -1: hidden
};

// The name given to the image is what lets a test recognise the blank inside the finished icon.
ImageRef blankOf(Size size) {
    RecordingCanvas canvas;
    canvas.fillRect({0, 0, size.width, size.height}, Color::black());
    return Image::fromPicture(canvas.picture(), size, "lumo_icon_blank");
}

// Takes the last filled rectangle, which relies on the bar being painted after any other fill. A
// picture without fills gives an empty rectangle.
Rect barOf(const ImageRef& icon) {
    std::vector<canvas_op::FillRect> fills = icon->picture()->all<canvas_op::FillRect>();
    return fills.empty() ? Rect() : fills.back().rect;
}

TEST(DockProgressIcon, TheBarFillsTheFrameStepByStep) {
    struct Case {
        std::int64_t step, count;
        double barWidth;
    } cases[] = {{1, 4, 25}, {2, 4, 50}, {3, 4, 75}, {4, 4, 100}, {9, 4, 100}, {0, 3, 0}};
    // A 120-point blank: the frame is (10, 10, 100, 100) inside, 102 wide with its outline.
    ImageRef blank = blankOf({122, 122});
    // The bar's full width is 5 * 122 / 6 - 2, about 99.67, so 2 of 4 gives about 49.83. A step
    // past the count, 9 of 4, stays at the full width, and 0 of 3 still records a fill, of width
    // 0, at the usual origin.
    for (const Case& c : cases) {
        ImageRef icon = dockProgressIcon(c.step, c.count, blank);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->size(), (Size{122, 122}));
        std::vector<canvas_op::DrawImage> drawn = icon->picture()->all<canvas_op::DrawImage>();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].image->name(), "lumo_icon_blank");
        EXPECT_EQ(drawn[0].destination, (Rect{0, 0, 122, 122}));
        EXPECT_EQ(drawn[0].opacity, 1.0);
        Rect bar = barOf(icon);
        EXPECT_DOUBLE_EQ(bar.origin.x, 122.0 / 12 + 1) << c.step << "/" << c.count;
        EXPECT_DOUBLE_EQ(bar.size.height, 5 * 122.0 / 6 - 2);
        EXPECT_NEAR(bar.size.width, (5 * 122.0 / 6 - 2) * c.barWidth / 100, 1e-9) << c.step << "/" << c.count;
    }
    // With a count of 0 there is no fraction to draw, and the result is null rather than an empty
    // picture.
    EXPECT_EQ(dockProgressIcon(1, 0, blank), nullptr);
    ImageRef withoutBlank = dockProgressIcon(1, 2, nullptr);
    ASSERT_TRUE(withoutBlank) << "a missing blank still shows the progress";
    EXPECT_TRUE(withoutBlank->picture()->all<canvas_op::DrawImage>().empty());
}

class DockProgressTest : public LMControllerTest {
protected:
    // Reports travel through the default notification center, so the controller must already be
    // listening. The casts pick one integer type for Value, since std::int64_t may be long rather
    // than long long.
    void post(std::int64_t step, std::int64_t count) {
        NotificationCenter::defaultCenter().post(
            kShowProgressStepNotification, nullptr,
            Value::dictionary({{"step", Value(static_cast<long long>(step))},
                               {"count", Value(static_cast<long long>(count))},
                               {"label", Value("folder")}}));
    }
    FakeDockTile tile;
};

// The closing report of 0 of 0 both hides the bar, recorded as -1, and sends a null image, which
// makes five icons for four steps.
TEST_F(DockProgressTest, AScanOfFourFoldersShowsQuartersThenTheNormalIcon) {
    controller->setDockTile(&tile);
    controller->applicationWillFinishLaunching();
    for (int step = 1; step <= 4; ++step) post(step, 4);
    post(0, 0);
    EXPECT_EQ(tile.progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0, -1}));
    ASSERT_EQ(tile.icons.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(tile.icons[i]) << i;
    EXPECT_EQ(tile.icons.back(), nullptr) << "the normal icon comes back after the last report";
}

TEST_F(DockProgressTest, NotReachableFromDocksSendsNothingToTheDocks) {
    // The setting is changed before start-up. Two whole scans follow, so a closing report that
    // slipped through after either of them would be noticed.
    prefs.setBool("showIconInDock", false);
    controller->setDockTile(&tile);
    controller->applicationWillFinishLaunching();
    for (int scan = 0; scan < 2; ++scan) {
        post(1, 2);
        post(2, 2);
        post(0, 0);
    }
    EXPECT_TRUE(tile.progress.empty()) << "not even the bar's removal";
    EXPECT_TRUE(tile.icons.empty());
}

// Of the four reports two have an effect: 1 of 1 shows the bar and the next 0 of 0 removes it. The
// leading and the repeated 0 of 0 find no bar to take down.
TEST_F(DockProgressTest, EachScanTakesItsBarDownOnce) {
    controller->setDockTile(&tile);
    controller->applicationWillFinishLaunching();
    post(0, 0);  // a report of nothing before any scan
    post(1, 1);
    post(0, 0);
    post(0, 0);
    EXPECT_EQ(tile.progress, (std::vector<double>{1.0, -1}));
    EXPECT_EQ(tile.icons.size(), 2u);
}

}  // namespace
}  // namespace lumo
