// The grid's widget over a grid that scrolls: the pointer, the painting and the
// scroll bar all meet the part of the grid that is on screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "GridWidgetFixture.h"
#include "support/Canvas.h"

namespace lumo {
namespace {

using testing::qtTestApp;

constexpr Size kPanelRoom{400, 300};

class ScrolledGridWidgetTest : public testing::GridWidgetFixture {
protected:
    ScrolledGridWidgetTest() {
        all = numberedApps(3000);
        scanFound({all});
        widget.setMaxSizeProvider([] { return kPanelRoom; });
        showInWidget(AppGroup::TotalFlat);
    }
    void moveTo(QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
    // The cell drawn at a widget point, worked out from the layout's measures alone:
    // the margin, then one cell after another, counted from the top left of the whole grid.
    std::size_t indexDrawnAt(QPointF at) const {
        const Point offset = shown->scrollOffset();
        const double cell = double(shown->cellWidth() + shown->cellSpacing());
        const auto row = std::size_t((at.y() + offset.y - LMIconView::kMargin) / cell);
        const auto column = std::size_t((at.x() + offset.x - LMIconView::kMargin) / cell);
        return row * shown->colCount() + column;
    }

    AppList all;
};

TEST_F(ScrolledGridWidgetTest, ThePointerSelectsTheIconUnderItAfterScrolling) {
    ASSERT_TRUE(shown->isScrollable());
    ASSERT_EQ(shown->cellSpacing(), 0u);
    struct Case {
        const char* what;
        double offset;
        QPointF at;
    };
    const Case cases[] = {
        {"at the top", 0, {30, 30}},
        {"a few rows down", 130, {30, 30}},
        {"half a cell down", 10 * double(shown->cellHeight()) + 7, {200, 250}},
        {"at the end", 1e9, {100, 280}},
    };
    for (const Case& c : cases) {
        shown->scrollToOffset(Point{0, c.offset});
        moveTo(c.at);
        const std::size_t expected = indexDrawnAt(c.at);
        ASSERT_LT(expected, all.size()) << c.what;
        EXPECT_EQ(shown->appAtCoords(shown->selectedCoords()), all[expected]) << c.what;
    }
}

TEST_F(ScrolledGridWidgetTest, PaintingShowsTheScrolledPartWhereItIsOnScreen) {
    // The grid paints one application's cell white over black, in its own coordinates.
    const std::size_t marked = 40 * shown->colCount() + 5;  // row 40: below the first screenful
    const Rect cell = shown->rectOfApp(all[marked].get());
    std::vector<Rect> asked;
    widget.setPainter([&](Canvas& canvas, const std::vector<Rect>& dirty) {
        asked = dirty;
        canvas.fillRect(shown->visibleRect(), Color::black());
        canvas.fillRect(cell, Color::white());
    });
    shown->scrollRectToVisible(cell);
    const QImage shot = widget.grab().toImage();
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(containsRect(asked.front(), shown->visibleRect())) << "the dirty area is the part on screen";
    const Rect shownRect = shown->visibleRect();
    const int x = int(cell.midX() - shownRect.minX());
    const int y = int(shownRect.maxY() - cell.midY());
    EXPECT_GT(qGray(shot.pixel(x, y)), 200) << "the marked cell is drawn where the pointer would find it";
    EXPECT_EQ(indexDrawnAt(QPointF(x, y)), marked);
    EXPECT_LT(qGray(shot.pixel(x, (y + 60) % shot.height())), 30);
}

TEST_F(ScrolledGridWidgetTest, TheScrollBarFollowsTheGridAndMovesIt) {
    auto* bar = widget.findChild<QScrollBar*>();
    QScrollBar* vertical = nullptr;
    for (QScrollBar* b : widget.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical) vertical = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_EQ(vertical->maximum(), int(shown->scrollRange().height));
    shown->scrollByPage(1);
    EXPECT_EQ(vertical->value(), int(shown->scrollOffset().y));
    vertical->setValue(vertical->maximum());
    EXPECT_EQ(shown->scrollOffset().y, shown->scrollRange().height);
    for (QScrollBar* b : widget.findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Horizontal) { EXPECT_TRUE(b->isHidden()) << "a flat list scrolls up and down only"; }
}

}  // namespace
}  // namespace lumo
