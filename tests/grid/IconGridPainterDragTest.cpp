// The drawing while something is dragged over the grid: lines at the gap a drop
// would open, triangles on the cell or margin strip under the pointer, the
// dragged icon faded, and during a file drag the applications that cannot take
// the files faded and the one under the pointer highlighted.

#include <algorithm>
#include <cmath>

#include "IconGridPainterFixture.h"

namespace lumo::testing {
namespace {

using namespace canvas_op;

class IconGridPainterDragTest : public IconGridPainterFixture {
protected:
    // Three bunches side by side (or in bands of rows): the middle one leaves an empty cell.
    void showBunchedFavorites(std::int64_t orientation = 2) {
        prefs.setInteger("groupOrientation", orientation);
        prefs.setInteger("iconReadingOrder", orientation == 1 ? 2 : 1);
        favorites({{"Alpha", "Beta"}, {"Gamma"}, {"Delta", "Epsilon"}});
        show(AppGroup::Favorites);
        ASSERT_EQ(view->bunchCount(), 3u);
        ASSERT_EQ(view->groupOrientation(), orientation);
    }
    void dragIcon(const std::string& name) {
        GridDragState drag;
        drag.iconDragInProgress = true;
        drag.draggedApp = app(name);
        drag.payloadApp = app(name);
        painter->setDragState(drag);
    }
    void dragFiles(const std::vector<std::string>& droppable) {
        GridDragState drag;
        drag.fileDragInProgress = true;
        drag.droppableApps = apps(droppable);
        painter->setDragState(drag);
    }
    // The pointer over a point: the grid's own hit testing gives the place.
    Coords pointAt(Point p) {
        const Coords place = view->coordsOfPoint(p);
        view->selectCoords(place);
        return place;
    }
    Coords pointAtCell(std::uint64_t row, std::uint64_t col) {
        const Rect r = view->cellAt(row, col).rect;
        return pointAt({r.midX(), r.midY()});
    }
    Coords pointAtApp(const std::string& name) {
        const Coords cell = cellOf(name);
        return pointAtCell(cell.row, cell.col);
    }
    // An empty cell of the grid.
    std::optional<Coords> emptyCell() const {
        for (std::uint64_t row = 0; row < view->rowCount(); ++row)
            for (std::uint64_t col = 0; col < view->colCount(); ++col)
                if (!view->cellAt(row, col).app) return Coords::cell(row, col);
        return std::nullopt;
    }
    double markerDepth() const { return std::trunc(static_cast<double>(view->iconWidth()) / 5); }

    static std::vector<double> sorted(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values;
    }
    // Where the vertical lines stand (bunches side by side), or the horizontal ones.
    static std::vector<double> verticalLineXs(const RecordingCanvas& canvas) {
        std::vector<double> xs;
        for (const Line& line : canvas.all<Line>()) {
            EXPECT_EQ(line.from.x, line.to.x);
            xs.push_back(line.from.x);
        }
        return sorted(xs);
    }
    static std::vector<double> horizontalLineYs(const RecordingCanvas& canvas) {
        std::vector<double> ys;
        for (const Line& line : canvas.all<Line>()) {
            EXPECT_EQ(line.from.y, line.to.y);
            ys.push_back(line.from.y);
        }
        return sorted(ys);
    }
    // The triangles drawn, as their three points in order.
    static std::vector<std::vector<Point>> triangles(const RecordingCanvas& canvas) {
        std::vector<std::vector<Point>> found;
        for (const FillPath& op : canvas.all<FillPath>())
            if (isTriangle(op.path)) found.push_back(pointsOf(op.path));
        return found;
    }
    static std::vector<Point> pointingDown(const Rect& r) {
        return {{r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.midX(), r.minY()}};
    }
    static std::vector<Point> pointingUp(const Rect& r) {
        return {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.midX(), r.maxY()}};
    }
    static std::vector<Point> pointingRight(const Rect& r) {
        return {{r.minX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.midY()}};
    }
    static std::vector<Point> pointingLeft(const Rect& r) {
        return {{r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.midY()}};
    }
};

// ---- lines between bunches ----

TEST_F(IconGridPainterDragTest, WithoutADragOnlyTheGapsBetweenBunchesGetALineThroughTheirMiddle) {
    showBunchedFavorites();
    pointAt({view->bunchSpacingRects()[1].midX(), host.frame.height / 2});
    const std::vector<Rect>& gaps = view->bunchSpacingRects();
    const RecordingCanvas canvas = draw();
    EXPECT_EQ(verticalLineXs(canvas), sorted({std::floor(gaps[1].minX() + gaps[1].width() * 0.5) + 0.5,
                                              std::floor(gaps[2].minX() + gaps[2].width() * 0.5) + 0.5}));
    for (const Line& line : canvas.all<Line>()) {
        EXPECT_EQ(line.from.y, host.frame.height - 12);
        EXPECT_EQ(line.to.y, 12);
    }
}

TEST_F(IconGridPainterDragTest, AnIconDragShowsTheEdgesOfTheGapUnderThePointerAndTheMiddleOfTheOthers) {
    showBunchedFavorites();
    dragIcon("Alpha");
    const std::vector<Rect> gaps = view->bunchSpacingRects();
    const auto middle = [&](std::size_t i) { return std::floor(gaps[i].minX() + gaps[i].width() * 0.5) + 0.5; };
    const auto leftEdge = [&](std::size_t i) { return std::floor(gaps[i].minX()) + 0.5; };
    const auto rightEdge = [&](std::size_t i) { return std::floor(gaps[i].maxX()) - 0.5; };
    struct Case {
        std::size_t spacer;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {1, {leftEdge(1), rightEdge(1), middle(2)}},
        {2, {middle(1), leftEdge(2), rightEdge(2)}},
        {0, {rightEdge(0), middle(1), middle(2)}},  // the leading end: its inner edge only
        {3, {middle(1), middle(2), leftEdge(3)}},   // the trailing end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacer);
        const Coords place = pointAt({gaps[c.spacer].midX(), host.frame.height / 2});
        ASSERT_EQ(place.spacer, c.spacer);
        EXPECT_EQ(verticalLineXs(draw()), sorted(c.xs));
    }
}

TEST_F(IconGridPainterDragTest, AnIconDragOutsideTheFavoritesDrawsNoDropLines) {
    scanFound({apps({"Alpha", "Beta"}), apps({"Gamma"})});
    show(AppGroup::Included);
    ASSERT_EQ(view->bunchCount(), 2u);
    dragIcon("Alpha");
    const Rect gap = view->bunchSpacingRects()[1];
    pointAt({gap.midX(), host.frame.height / 2});
    EXPECT_EQ(verticalLineXs(draw()), std::vector<double>{std::floor(gap.minX() + gap.width() * 0.5) + 0.5});
    EXPECT_TRUE(triangles(draw()).empty());
}

TEST_F(IconGridPainterDragTest, BandsOfRowsDrawHorizontalLinesAcrossTheView) {
    showBunchedFavorites(1);
    dragIcon("Alpha");
    const std::vector<Rect> gaps = view->bunchSpacingRects();
    const auto middle = [&](std::size_t i) { return std::floor(gaps[i].minY() + gaps[i].height() * 0.5) + 0.5; };
    const auto lowerEdge = [&](std::size_t i) { return std::floor(gaps[i].minY()) + 0.5; };
    const auto upperEdge = [&](std::size_t i) { return std::floor(gaps[i].maxY()) - 0.5; };
    struct Case {
        std::size_t spacer;
        std::vector<double> ys;
    };
    const Case cases[] = {
        {1, {lowerEdge(1), upperEdge(1), middle(2)}},
        {0, {lowerEdge(0), middle(1), middle(2)}},  // the top end: its inner (lower) edge only
        {3, {middle(1), middle(2), upperEdge(3)}},  // the bottom end: its inner (upper) edge only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacer);
        const Coords place = pointAt({host.frame.width / 2, gaps[c.spacer].midY()});
        ASSERT_EQ(place.spacer, c.spacer);
        const RecordingCanvas canvas = draw();
        EXPECT_EQ(horizontalLineYs(canvas), sorted(c.ys));
        for (const Line& line : canvas.all<Line>()) {
            EXPECT_EQ(line.from.x, 12);
            EXPECT_EQ(line.to.x, host.frame.width - 12);
        }
    }
}

// ---- drop markers on cells ----

TEST_F(IconGridPainterDragTest, AnEmptyCellUnderThePointerShowsADownwardTriangleAtItsTop) {
    showBunchedFavorites();
    dragIcon("Alpha");
    const std::optional<Coords> empty = emptyCell();
    ASSERT_TRUE(empty);
    pointAtCell(empty->row, empty->col);
    EXPECT_TRUE(painter->isDecoratedRow(empty->row, empty->col));
    const Rect r = cellRect(*empty);
    const double d = markerDepth(), k = static_cast<double>(view->cellPadding()) + d;
    const RecordingCanvas canvas = draw();
    ASSERT_EQ(triangles(canvas).size(), 1u);
    EXPECT_EQ(triangles(canvas).front(), pointingDown(Rect(r.minX() + d / 2, r.maxY() - k, r.width() - d, k)));
    EXPECT_TRUE(imagesIn(canvas, r).empty());
}

TEST_F(IconGridPainterDragTest, AnotherApplicationUnderThePointerGetsTheTriangleAndItsIconLosesRoomAtTheTop) {
    showBunchedFavorites();
    dragIcon("Alpha");
    const Coords gamma = pointAtApp("Gamma");
    const Rect r = cellRect(gamma), icon = iconRect(gamma);
    const double d = markerDepth(), k = static_cast<double>(view->cellPadding()) + d;
    const RecordingCanvas canvas = draw();
    ASSERT_EQ(triangles(canvas).size(), 1u);
    EXPECT_EQ(triangles(canvas).front(), pointingDown(Rect(r.minX() + d / 2, r.maxY() - k, r.width() - d, k)));
    const std::vector<DrawImage> images = imagesIn(canvas, r);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front().destination, Rect(icon.minX(), icon.minY(), icon.width(), icon.height() - d));
    EXPECT_EQ(images.front().opacity, 1.0);
}

TEST_F(IconGridPainterDragTest, TheDraggedApplicationsOwnCellIsFadedAndGetsNoTriangle) {
    showBunchedFavorites();
    dragIcon("Alpha");
    pointAtApp("Delta");
    EXPECT_NEAR(*iconOpacity(draw(), "Alpha"), 0.15, 1e-6);
    const Coords alpha = pointAtApp("Alpha");
    EXPECT_FALSE(painter->isDecoratedRow(alpha.row, alpha.col));
    const RecordingCanvas canvas = draw();
    EXPECT_TRUE(triangles(canvas).empty());
    EXPECT_NEAR(*iconOpacity(canvas, "Alpha"), 0.15, 1e-6);
    EXPECT_EQ(imagesIn(canvas, cellRect(alpha)).front().destination, iconRect(alpha));
}

TEST_F(IconGridPainterDragTest, WithoutAPayloadOnlyAnEmptyCellGetsTheMarker) {
    showBunchedFavorites();
    GridDragState drag;
    drag.iconDragInProgress = true;
    drag.draggedApp = app("Alpha");
    painter->setDragState(drag);
    const Coords gamma = pointAtApp("Gamma");
    EXPECT_FALSE(painter->isDecoratedRow(gamma.row, gamma.col));
    const std::optional<Coords> empty = emptyCell();
    ASSERT_TRUE(empty);
    pointAtCell(empty->row, empty->col);
    EXPECT_TRUE(painter->isDecoratedRow(empty->row, empty->col));
}

TEST_F(IconGridPainterDragTest, InBandsOfRowsTheCellMarkerPointsRightFromTheLeftOfTheCell) {
    showBunchedFavorites(1);
    dragIcon("Alpha");
    const Coords gamma = pointAtApp("Gamma");
    const Rect r = cellRect(gamma), icon = iconRect(gamma);
    const double d = markerDepth(), k = static_cast<double>(view->cellPadding()) + d;
    const RecordingCanvas canvas = draw();
    ASSERT_EQ(triangles(canvas).size(), 1u);
    EXPECT_EQ(triangles(canvas).front(), pointingRight(Rect(r.minX(), r.minY() + d / 2, k, r.height() - d)));
    const std::vector<DrawImage> images = imagesIn(canvas, r);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front().destination, Rect(icon.minX() + d, icon.minY(), icon.width() - d, icon.height()));
}

TEST_F(IconGridPainterDragTest, DuringAnIconDragThePressedLookDoesNotApply) {
    showBunchedFavorites();
    dragIcon("Alpha");
    painter->setMouseButtonHeld(true);  // the button is held for as long as the drag lasts
    pointAtApp("Gamma");
    EXPECT_EQ(*iconOpacity(draw(), "Gamma"), 1.0);
}

// ---- drop markers in margins ----

struct MarginCase {
    const char* what;
    std::int64_t orientation;
    std::uint64_t margin;
    std::uint64_t bunch;
    int direction;
};
enum { kDown, kUp, kRight, kLeft };

TEST_F(IconGridPainterDragTest, AMarginStripBesideABunchShowsATrianglePointingAtTheBunch) {
    const MarginCase cases[] = {
        {"columns, top", 2, GridMargin::Top, 1, kDown},
        {"columns, bottom", 2, GridMargin::Bottom, 2, kUp},
        {"rows, left", 1, GridMargin::Left, 1, kRight},
        {"rows, right", 1, GridMargin::Right, 0, kLeft},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.what);
        showBunchedFavorites(c.orientation);
        dragIcon("Alpha");
        const Rect bunch = view->bunchRects()[c.bunch];
        const Rect margin = view->marginRects()[c.margin];
        const Rect strip = intersection(bunch, margin);
        ASSERT_FALSE(strip.isEmpty());
        const Coords place = pointAt({strip.midX(), strip.midY()});
        ASSERT_EQ(place.bunch, c.bunch);
        ASSERT_EQ(place.margin, c.margin);
        const std::vector<std::vector<Point>> found = triangles(draw());
        ASSERT_EQ(found.size(), 1u);
        const std::vector<Point> expected = c.direction == kDown  ? pointingDown(strip)
                                            : c.direction == kUp  ? pointingUp(strip)
                                            : c.direction == kRight ? pointingRight(strip)
                                                                    : pointingLeft(strip);
        EXPECT_EQ(found.front(), expected);
    }
}

TEST_F(IconGridPainterDragTest, TheMarginTriangleIsInTheTextColourAtFullOpacity) {
    showBunchedFavorites();
    prefs.setColor("windowColor", Color::white());
    dragIcon("Alpha");
    const Rect strip = intersection(view->bunchRects()[0], view->marginRects()[GridMargin::Top]);
    pointAt({strip.midX(), strip.midY()});
    std::vector<FillPath> markers;
    for (const FillPath& op : draw().all<FillPath>())
        if (isTriangle(op.path)) markers.push_back(op);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers.front().color, Color::black());
}

// ---- file drags ----

TEST_F(IconGridPainterDragTest, AFileDragFadesWhatCannotTakeTheFilesAndHighlightsTheTargetUnderThePointer) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    show(AppGroup::IncludedFlat);
    dragFiles({"Beta", "Gamma"});
    pointAtApp("Beta");
    const RecordingCanvas canvas = draw();
    EXPECT_NEAR(*iconOpacity(canvas, "Alpha"), 0.15, 1e-6);
    EXPECT_EQ(*iconOpacity(canvas, "Beta"), 1.0);
    EXPECT_EQ(*iconOpacity(canvas, "Gamma"), 1.0);
    const Coords beta = cellOf("Beta"), gamma = cellOf("Gamma");
    EXPECT_TRUE(painter->isHighlightedRow(beta.row, beta.col));
    EXPECT_FALSE(painter->isHighlightedRow(gamma.row, gamma.col));
    const std::vector<FillPath> highlight = fillsIn(canvas, cellRect(beta));
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight.front().path, Path().addRoundedRect(insetRect(cellRect(beta), 1, 1), 3, 3));
    EXPECT_EQ(highlight.front().color, painter->textColor());  // not running: the text colour

    painter->setMouseButtonHeld(true);  // held by the drag: the target keeps its full opacity
    EXPECT_EQ(*iconOpacity(draw(), "Beta"), 1.0);

    const Coords alpha = pointAtApp("Alpha");
    EXPECT_FALSE(painter->isHighlightedRow(alpha.row, alpha.col));
    EXPECT_FALSE(painter->isHighlightedRow(beta.row, beta.col));
}

TEST_F(IconGridPainterDragTest, TheDefaultDragStateIsNoDrag) {
    showBunchedFavorites();
    const GridDragState& drag = painter->dragState();
    EXPECT_FALSE(drag.iconDragInProgress);
    EXPECT_FALSE(drag.fileDragInProgress);
    EXPECT_FALSE(drag.draggedApp);
    EXPECT_TRUE(drag.droppableApps.empty());
    EXPECT_FALSE(drag.payloadApp);
    const std::optional<Coords> empty = emptyCell();
    ASSERT_TRUE(empty);
    pointAtCell(empty->row, empty->col);
    EXPECT_TRUE(triangles(draw()).empty());
}

}  // namespace
}  // namespace lumo::testing
