// A filter key repaints only the cells whose look it changed, and what is on screen
// afterwards is pixel for pixel what a whole redraw gives. The grid is painted with
// QPainter into an image the way the grid's widget paints: a partial repaint clears
// and redraws just the asked-for region over the picture that was there. Then the
// real widget: its paint event is handed just those cells.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cctype>
#include <functional>

#include "GridWidgetFixture.h"
#include "QtTestApp.h"
#include "fakes/GridFixture.h"
#include "grid/IconGridPainter.h"
#include "support/Bitmap.h"
#include "support/Image.h"
#include "support/PreferenceTable.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"

namespace lumo {
namespace {

using testing::qtTestApp;

// Two words each, so that a letter keeps some and drops others, not side by side
// alone (the first row keeps the first and the third for "r"); one name alone holds "ky".
const std::vector<std::string> kNames = {
    "Raven Atlas",   "Sierra Onyx",   "Raven Delta",   "Tundra Pixel",  "Harbor Lumen",  "Garnet Umber",
    "Quartz Ember",  "Kestrel Willow", "Vortex Falcon", "Zephyr Meadow", "Juniper Nimbus", "Atlas Indigo",
    "Beacon Xenon",  "Cobalt Yonder", "Delta Raven",   "Ember Sierra",  "Falcon Tundra", "Meadow Garnet",
    "Onyx Harbor",   "Pixel Quartz",  "Lumen Beacon",  "Umber Cobalt",  "Willow Juniper", "Sky Kestrel"};

std::shared_ptr<Image> solidIcon(int index) {
    auto bitmap = std::make_shared<Bitmap>(32, 32);
    const auto r = std::uint8_t(40 + index * 9), g = std::uint8_t(220 - index * 7), b = std::uint8_t(90 + index * 5);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* p = bitmap->pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return Image::fromBitmap(bitmap, "solid");
}

class FilterRepaintTest : public testing::GridFixture {
protected:
    FilterRepaintTest() {
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
        shown = apps(kNames);
        for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->setIcon(solidIcon(int(i)));
        scanFound({shown});
        makeView(AppGroup::TotalFlat);
        painter = std::make_unique<IconGridPainter>(*view, host);
    }
    ~FilterRepaintTest() override { painter.reset(); }

    int width() const { return int(host.frame.width); }
    int height() const { return int(host.frame.height); }

    // The whole view painted afresh, as when the panel first shows.
    QImage wholeRedraw() const {
        QImage image(width(), height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        paint(image, {});
        return image;
    }
    // What the widget's paint event does for the rectangles the view asked for: the
    // region is cleared (the widget is translucent) and painted over the old picture.
    void repaintAskedFor(QImage& screen) const {
        QRegion region;
        for (const Rect& r : host.redrawnRects) region += widgetRectFromView(r, height()).toAlignedRect();
        if (region.isEmpty()) return;
        std::vector<Rect> pieces;
        for (const QRect& r : region)
            pieces.emplace_back(r.x(), height() - r.y() - r.height(), r.width(), r.height());
        QPainter clear(&screen);
        clear.setClipRegion(region);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        clear.fillRect(screen.rect(), Qt::transparent);
        clear.end();
        paint(screen, pieces, region);
    }
    void paint(QImage& image, const std::vector<Rect>& pieces, const QRegion& clip = {}) const {
        QPainter qp(&image);
        qp.setRenderHint(QPainter::Antialiasing);
        qp.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!clip.isEmpty()) qp.setClipRegion(clip);
        QPainterCanvas canvas(qp, height());
        painter->drawRegion(canvas, pieces);
    }
    // The screen area of every cell that looks different in two whole redraws.
    QRegion cellsThatDiffer(const QImage& before, const QImage& after) const {
        QRegion differing;
        for (const LMAppRef& app : shown) {
            const QRect cell = widgetRectFromView(view->rectOfApp(app.get()), height()).toAlignedRect();
            if (before.copy(cell) != after.copy(cell)) differing += cell;
        }
        return differing;
    }
    QRegion regionAskedFor() const {
        QRegion region;
        for (const Rect& r : host.redrawnRects) region += widgetRectFromView(r, height()).toAlignedRect();
        return region;
    }

    QApplication& qt = qtTestApp();
    AppList shown;
    std::unique_ptr<IconGridPainter> painter;
};

TEST_F(FilterRepaintTest, AKeyRepaintsTheCellsItChangedToTheWholeRedrawsPixels) {
    enum class Step { Key, Cancel, KeyAfterTheTimer };
    struct Case {
        const char* what;
        std::u32string typedBefore;
        Step step;
        char32_t key;
    };
    const Case cases[] = {
        {"a first letter fades the names without it", U"", Step::Key, U'r'},
        {"a second letter narrows to names holding both", U"r", Step::Key, U'a'},
        {"Backspace widens again", U"ra", Step::Key, KeyCharacter::Delete},
        {"a letter that matches nothing fades the rest", U"ra", Step::Key, U'q'},
        {"down to the single match", U"k", Step::Key, U'y'},
        {"a space changes no cell", U"ra", Step::Key, U' '},
        {"Escape clears the filter", U"ra", Step::Cancel, 0},
        {"an unused key after the pause empties the string", U"ra", Step::KeyAfterTheTimer, KeyCharacter::UpArrow},
        {"a letter after the pause starts a new filter", U"ra", Step::KeyAfterTheTimer, U'u'},
    };
    for (const Case& c : cases) {
        view->handleCancelOperation();
        type(c.typedBefore);
        if (c.step == Step::KeyAfterTheTimer) loop.advance(1.5);
        QImage screen = wholeRedraw();
        const QImage before = screen;
        host.clearRecords();

        if (c.step == Step::Cancel) view->handleCancelOperation();
        else view->handleKeyDown(key(c.key));

        EXPECT_EQ(host.wholeRedraws, 0) << c.what;
        const QImage after = wholeRedraw();
        repaintAskedFor(screen);
        EXPECT_TRUE(screen == after) << c.what << ": the partial repaint differs from a whole redraw";
        const QRegion changed = cellsThatDiffer(before, after);
        EXPECT_EQ(regionAskedFor(), changed) << c.what << ": only the changed cells are repainted";
        if (c.key != U' ') {
            EXPECT_FALSE(changed.isEmpty()) << c.what << ": the case must change something";
        }
    }
}

// The real widget: what its paint event is handed after a filter key is the cells the
// key turned, not the whole grid nor their bounding box.
class FilterRepaintWidgetTest : public testing::GridWidgetFixture {
protected:
    FilterRepaintWidgetTest() {
        all = apps(kNames);
        scanFound({all});
        showInWidget(AppGroup::TotalFlat);
        widget.setPainter([this](Canvas&, const std::vector<Rect>& dirty) {
            for (const Rect& r : dirty) painted += widgetRectFromView(r, widget.height()).toAlignedRect();
        });
        QApplication::processEvents();
    }
    QRegion cellsOf(const std::function<bool(const std::string&)>& which) const {
        QRegion cells;
        for (const LMAppRef& app : all)
            if (which(app->name()))
                cells += widgetRectFromView(shown->rectOfApp(app.get()), widget.height()).toAlignedRect();
        return cells;
    }
    void type(const std::u32string& text) {
        for (char32_t c : text) shown->handleKeyDown(key(c));
    }

    AppList all;
    QRegion painted;
};

TEST_F(FilterRepaintWidgetTest, ThePaintEventGetsTheTurnedCellsOnly) {
    type(U"ra");
    QApplication::processEvents();
    painted = QRegion();
    type(U"v");
    QApplication::processEvents();
    ASSERT_EQ(shown->filterSubstring(), "rav");
    const auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const QRegion turned = cellsOf([&](const std::string& name) {
        const std::string n = lower(name);
        return n.find("ra") != std::string::npos && n.find("rav") == std::string::npos;
    });
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_EQ(painted, turned);
}

}  // namespace
}  // namespace lumo
