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

// The tests set a drag state on the painter, move the pointer by selecting a place in the grid,
// then compare the recorded lines and triangles with positions computed from the grid's own
// layout. The layout must be shown first, since the helpers read it.
class IconGridPainterDragTest : public IconGridPainterFixture {
protected:
    // Three bunches side by side (or in bands of rows): the middle one leaves an empty cell.
    void showBunchedFavorites(std::int64_t orientation = 2) {
        prefs.setInteger("groupOrientation", orientation);
        // The reading order goes with the orientation: bands of rows (1) take 2, side by side (2)
        // takes 1.
        prefs.setInteger("iconReadingOrder", orientation == 1 ? 2 : 1);
        favorites({{"Alpha", "Beta"}, {"Gamma"}, {"Delta", "Epsilon"}});
        show(AppGroup::Favorites);
        ASSERT_EQ(view->bunchCount(), 3u);
        ASSERT_EQ(storedValue(view->groupOrientation()), orientation);
    }
    void dragIcon(const std::string& name) {
        // Built from a default state and set whole, so nothing of an earlier file drag remains.
        // The dragged application is the one whose cell fades; the payload is what lets the cells
        // of other applications show a marker.
        GridDragState drag;
        drag.iconDragInProgress = true;
        drag.draggedApp = app(name);
        drag.payloadApp = app(name);
        painter->setDragState(drag);
    }
    void dragFiles(const std::vector<std::string>& droppable) {
        // A file drag sets neither icon field. The listed applications can take the files, and
        // icons missing from the list fade.
        GridDragState drag;
        drag.filesOffered = true;
        drag.droppableApps = apps(droppable);
        painter->setDragState(drag);
    }
    // The pointer over a point: the grid's own hit testing gives the place.
    Coords pointAt(Point p) {
        const Coords place = view->coordsOfPoint(p);
        // The painter takes the place under the pointer from the grid's selection, so without this
        // call the drawing would not follow the point.
        view->selectCoords(place);
        return place;
    }
    Coords pointAtCell(std::uint64_t row, std::uint64_t col) {
        // The middle of the cell, clear of edges where hit testing could pick a neighbour or a
        // gap.
        const Rect r = view->cellAt(row, col).rect;
        return pointAt({r.midX(), r.midY()});
    }
    Coords pointAtApp(const std::string& name) {
        const Coords cell = cellOf(name);
        return pointAtCell(cell.row, cell.col);
    }
    // An empty cell of the grid.
    std::optional<Coords> emptyCell() const {
        // Searches row by row and gives the first cell without an application, or no value when
        // the grid is full.
        for (std::uint64_t row = 0; row < view->rowCount(); ++row)
            for (std::uint64_t col = 0; col < view->colCount(); ++col)
                if (!view->cellAt(row, col).app) return Coords::cell(row, col);
        return std::nullopt;
    }
    // A fifth of the icon width, cut down to a whole number: a width of 64 gives 12.
    double markerDepth() const { return std::trunc(static_cast<double>(view->iconWidth()) / 5); }

    static std::vector<double> sorted(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values;
    }
    // Where the lines stand: their y when they run across (bands of rows), else their x.
    static std::vector<double> linePositions(const RecordingCanvas& canvas, bool horizontal) {
        std::vector<double> positions;
        for (const Line& line : canvas.all<Line>())
            positions.push_back(horizontal ? line.from.y : line.from.x);
        // Sorted, so that the tests do not depend on the order in which lines are drawn.
        return sorted(positions);
    }
    // The triangles drawn, as their three points in order.
    static std::vector<std::vector<Point>> triangles(const RecordingCanvas& canvas) {
        std::vector<std::vector<Point>> found;
        // The background and the highlights are fills too, so only paths made as triangles are
        // kept.
        for (const FillPath& op : canvas.all<FillPath>())
            if (isTriangle(op.path)) found.push_back(pointsOf(op.path));
        return found;
    }
    // These four give the two base points first and the tip last, and the comparison is point by
    // point, so the painter's order counts. The y axis points up: a triangle pointing down has its
    // base at maxY and its tip in the middle of minY.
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

// Where a line stands along the axis the bunches follow (x side by side, y in bands of rows).
enum class Mark { Middle, LowEdge, HighEdge };
struct LineCase {
    const char* what;
    std::int64_t orientation;
    bool dragging;
    std::size_t spacer;  // under the pointer
    // A place within a gap and the index of that gap in bunchSpacingRects.
    std::vector<std::pair<Mark, std::size_t>> lines;
};

TEST_F(IconGridPainterDragTest, DropLinesShowTheEdgesOfTheGapUnderThePointerAndTheMiddleOfTheOthers) {
    // Three bunches have four gaps: 1 and 2 lie between bunches, 0 and 3 at the ends. At rest each
    // inner gap has one line in its middle. A drag over an inner gap replaces that line by two at
    // its edges. Over an end a single line appears, on the side facing the bunches: for the
    // leading end that is the high x edge, but for the top end the low y edge, because y grows
    // upwards.
    const LineCase cases[] = {
        {"side by side, no drag", 2, false, 1, {{Mark::Middle, 1}, {Mark::Middle, 2}}},
        {"side by side, first gap", 2, true, 1, {{Mark::LowEdge, 1}, {Mark::HighEdge, 1}, {Mark::Middle, 2}}},
        {"side by side, second gap", 2, true, 2, {{Mark::Middle, 1}, {Mark::LowEdge, 2}, {Mark::HighEdge, 2}}},
        {"side by side, leading end", 2, true, 0, {{Mark::HighEdge, 0}, {Mark::Middle, 1}, {Mark::Middle, 2}}},
        {"side by side, trailing end", 2, true, 3, {{Mark::Middle, 1}, {Mark::Middle, 2}, {Mark::LowEdge, 3}}},
        {"rows, first gap", 1, true, 1, {{Mark::LowEdge, 1}, {Mark::HighEdge, 1}, {Mark::Middle, 2}}},
        {"rows, top end", 1, true, 0, {{Mark::LowEdge, 0}, {Mark::Middle, 1}, {Mark::Middle, 2}}},
        {"rows, bottom end", 1, true, 3, {{Mark::Middle, 1}, {Mark::Middle, 2}, {Mark::HighEdge, 3}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        showBunchedFavorites(c.orientation);
        // The loop itself does not clear a drag, so the row without one comes first.
        if (c.dragging) dragIcon("Alpha");
        const bool rows = c.orientation == 1;
        // Read after the favorites are shown, because the orientation decides where the gaps lie.
        const std::vector<Rect> gaps = view->bunchSpacingRects();
        const Rect& target = gaps[c.spacer];
        // Confirms that the middle of the gap is hit as this gap and not as a cell or margin.
        ASSERT_EQ(pointAt({target.midX(), target.midY()}).spacer, c.spacer);
        std::vector<double> expected;
        for (const auto& [mark, i] : c.lines) {
            const double low = rows ? gaps[i].minY() : gaps[i].minX();
            const double length = rows ? gaps[i].height() : gaps[i].width();
            expected.push_back(mark == Mark::Middle    ? std::floor(low + length * 0.5) + 0.5
                               : mark == Mark::LowEdge ? std::floor(low) + 0.5
                                                       : std::floor(low + length) - 0.5);
        }
        const RecordingCanvas canvas = draw();
        EXPECT_EQ(linePositions(canvas, rows), sorted(expected));
        for (const Line& line : canvas.all<Line>()) {
            // Lines stop 12 short of the frame at both ends and have a direction: left to right
            // across rows, top to bottom between columns. In a frame 300 high a column line runs
            // from 288 down to 12.
            const Point from = rows ? Point{12, line.from.y} : Point{line.from.x, host.frame.height - 12};
            const Point to = rows ? Point{host.frame.width - 12, line.from.y} : Point{line.from.x, 12};
            EXPECT_EQ(line.from, from);
            EXPECT_EQ(line.to, to);
        }
    }
}

TEST_F(IconGridPainterDragTest, AnIconDragOutsideTheFavoritesDrawsNoDropLines) {
    // Two separate lists in the scan result give the two bunches.
    scanFound({apps({"Alpha", "Beta"}), apps({"Gamma"})});
    show(AppGroup::Included);
    ASSERT_EQ(view->bunchCount(), 2u);
    dragIcon("Alpha");
    // Index 0 is the leading end, so 1 is the gap between the two bunches.
    const Rect gap = view->bunchSpacingRects()[1];
    pointAt({gap.midX(), host.frame.height / 2});
    // The gap keeps its single line in the middle, as without a drag, although the pointer is
    // right over it.
    EXPECT_EQ(linePositions(draw(), false), std::vector<double>{std::floor(gap.minX() + gap.width() * 0.5) + 0.5});
    EXPECT_TRUE(triangles(draw()).empty());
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
    // d is the depth the marker takes from the icon, and k adds the cell padding to get the full
    // height of the triangle.
    const double d = markerDepth(), k = static_cast<double>(view->cellPadding()) + d;
    const RecordingCanvas canvas = draw();
    ASSERT_EQ(triangles(canvas).size(), 1u);
    // The triangle is narrowed by d / 2 on both sides and hangs from the top edge. With d = 10,
    // padding 4 and a cell of 58 by 58 at the origin, its rectangle is (5, 44, 48, 14): base at y
    // = 58, tip at y = 44.
    EXPECT_EQ(triangles(canvas).front(), pointingDown(Rect(r.minX() + d / 2, r.maxY() - k, r.width() - d, k)));
    // The marker stands alone in the cell; no image of the dragged icon is previewed there.
    EXPECT_TRUE(imagesIn(canvas, r).empty());
}

// Side by side the marker sits on top of the cell and points down; in bands of
// rows it sits on the left and points right. Either way the icon and the
// highlight (Gamma runs) give up its room.
TEST_F(IconGridPainterDragTest, AnotherApplicationUnderThePointerGetsTheTriangleAndItsIconGivesUpTheRoom) {
    setRunning({"Gamma"});
    for (const std::int64_t orientation : {2, 1}) {
        SCOPED_TRACE(orientation);
        showBunchedFavorites(orientation);
        dragIcon("Alpha");
        const Coords gamma = pointAtApp("Gamma");
        const Rect r = cellRect(gamma), icon = iconRect(gamma);
        const double d = markerDepth(), k = static_cast<double>(view->cellPadding()) + d;
        const bool rows = orientation == 1;
        const RecordingCanvas canvas = draw();
        ASSERT_EQ(triangles(canvas).size(), 1u);
        // In rows the same measures are turned: k becomes the width at the left edge, and the
        // height loses d / 2 at top and bottom.
        EXPECT_EQ(triangles(canvas).front(),
                  rows ? pointingRight(Rect(r.minX(), r.minY() + d / 2, k, r.height() - d))
                       : pointingDown(Rect(r.minX() + d / 2, r.maxY() - k, r.width() - d, k)));
        const std::vector<DrawImage> images = imagesIn(canvas, r);
        ASSERT_EQ(images.size(), 1u);
        // The icon gives up d on the marker's side alone: with d = 10 a square of 50 by 50 becomes
        // 40 wide in rows, starting 10 further right, or 40 high side by side, losing its top.
        EXPECT_EQ(images.front().destination,
                  rows ? Rect(icon.minX() + d, icon.minY(), icon.width() - d, icon.height())
                       : Rect(icon.minX(), icon.minY(), icon.width(), icon.height() - d));
        EXPECT_EQ(images.front().opacity, 1.0);
        // The cell is shortened by the same d before the usual inset of 1, so the highlight does
        // not run under the triangle.
        const Rect shrunk = rows ? Rect(r.minX() + d, r.minY(), r.width() - d, r.height())
                                 : Rect(r.minX(), r.minY(), r.width(), r.height() - d);
        const Path highlight = Path().addRoundedRect(insetRect(shrunk, 1, 1), 3, 3);
        // Compared with the shortened shape exactly, so a highlight over the full cell would not
        // be counted.
        EXPECT_EQ(std::count_if(canvas.ops().begin(), canvas.ops().end(),
                                [&](const CanvasOp& op) {
                                    const FillPath* fill = std::get_if<FillPath>(&op);
                                    return fill && fill->path == highlight;
                                }),
                  1);
    }
}

TEST_F(IconGridPainterDragTest, TheDraggedApplicationsOwnCellIsFadedAndGetsNoTriangle) {
    showBunchedFavorites();
    dragIcon("Alpha");
    // The pointer starts on another cell to show that the fade belongs to the dragged application
    // and not to the place under the pointer.
    pointAtApp("Delta");
    EXPECT_NEAR(*iconOpacity(draw(), "Alpha"), 0.15, 1e-6);
    const Coords alpha = pointAtApp("Alpha");
    // Its own cell is no target, so there is no marker and the icon keeps its full square, as the
    // last check confirms.
    EXPECT_FALSE(painter->isDecoratedRow(alpha.row, alpha.col));
    const RecordingCanvas canvas = draw();
    EXPECT_TRUE(triangles(canvas).empty());
    EXPECT_NEAR(*iconOpacity(canvas, "Alpha"), 0.15, 1e-6);
    const std::vector<DrawImage> images = imagesIn(canvas, cellRect(alpha));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front().destination, iconRect(alpha));
}

TEST_F(IconGridPainterDragTest, WithoutAPayloadOnlyAnEmptyCellGetsTheMarker) {
    showBunchedFavorites();
    // The state is built by hand because dragIcon would also set the payload.
    GridDragState drag;
    drag.iconDragInProgress = true;
    drag.draggedApp = app("Alpha");
    painter->setDragState(drag);
    const Coords gamma = pointAtApp("Gamma");
    // An occupied cell needs a payload before it offers itself as a target; the empty cell below
    // is decorated without one.
    EXPECT_FALSE(painter->isDecoratedRow(gamma.row, gamma.col));
    const std::optional<Coords> empty = emptyCell();
    ASSERT_TRUE(empty);
    pointAtCell(empty->row, empty->col);
    EXPECT_TRUE(painter->isDecoratedRow(empty->row, empty->col));
}

TEST_F(IconGridPainterDragTest, DuringAnIconDragThePressedLookDoesNotApply) {
    showBunchedFavorites();
    dragIcon("Alpha");
    painter->setMouseButtonHeld(true);  // the button is held for as long as the drag lasts
    pointAtApp("Gamma");
    // Without a drag, a selected cell with the button held would be drawn at 0.15.
    EXPECT_EQ(*iconOpacity(draw(), "Gamma"), 1.0);
}

// ---- drop markers in margins ----

struct MarginCase {
    // The margin and the bunch are indexes into marginRects and bunchRects, and the direction is
    // one of the constants declared after this struct.
    const char* what;
    std::int64_t orientation;
    std::uint64_t margin;
    std::uint64_t bunch;
    int direction;
};
enum { kDown, kUp, kRight, kLeft };

TEST_F(IconGridPainterDragTest, AMarginStripBesideABunchShowsATrianglePointingAtTheBunch) {
    // The arrow comes from the margin and aims at the bunch, so a strip on top points down and one
    // on the left points right. The bunch index varies, so a painter that marked the first bunch
    // regardless would fail.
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
        // The part of the margin that runs along this bunch; its middle is where the pointer goes.
        const Rect strip = intersection(bunch, margin);
        ASSERT_FALSE(strip.isEmpty());
        const Coords place = pointAt({strip.midX(), strip.midY()});
        // In a margin the place carries both a bunch and a margin, and the painter needs the two
        // to find the strip.
        ASSERT_EQ(place.bunch, c.bunch);
        ASSERT_EQ(place.margin, c.margin);
        const std::vector<std::vector<Point>> found = triangles(draw());
        ASSERT_EQ(found.size(), 1u);
        // Here the triangle fills the whole strip, while on a cell it is narrowed by the marker
        // depth.
        const std::vector<Point> expected = c.direction == kDown  ? pointingDown(strip)
                                            : c.direction == kUp  ? pointingUp(strip)
                                            : c.direction == kRight ? pointingRight(strip)
                                                                    : pointingLeft(strip);
        EXPECT_EQ(found.front(), expected);
    }
}

TEST_F(IconGridPainterDragTest, TheMarginTriangleIsInTheTextColourAtFullOpacity) {
    showBunchedFavorites();
    // On white the text colour turns black, which tells it from the white of the default window.
    prefs.setColor("windowColor", Color::white());
    dragIcon("Alpha");
    const Rect strip = intersection(view->bunchRects()[0], view->marginRects()[GridMargin::Top]);
    pointAt({strip.midX(), strip.midY()});
    std::vector<FillPath> markers;
    for (const FillPath& op : draw().all<FillPath>())
        if (isTriangle(op.path)) markers.push_back(op);
    ASSERT_EQ(markers.size(), 1u);
    // Comparing the whole colour includes its alpha, so the marker may not take the fade of
    // excluded icons or the half alpha of the lines.
    EXPECT_EQ(markers.front().color, Color::black());
}

// ---- file drags ----

TEST_F(IconGridPainterDragTest, AFileDragFadesWhatCannotTakeTheFilesAndHighlightsTheTargetUnderThePointer) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    show(AppGroup::IncludedFlat);
    // Alpha is left out, so it is the one that cannot take the files.
    dragFiles({"Beta", "Gamma"});
    pointAtApp("Beta");
    const RecordingCanvas canvas = draw();
    EXPECT_NEAR(*iconOpacity(canvas, "Alpha"), 0.15, 1e-6);
    EXPECT_EQ(*iconOpacity(canvas, "Beta"), 1.0);
    EXPECT_EQ(*iconOpacity(canvas, "Gamma"), 1.0);
    const Coords beta = cellOf("Beta"), gamma = cellOf("Gamma");
    // Being able to take the files is not enough: Gamma can too, but the highlight also needs the
    // pointer.
    EXPECT_TRUE(painter->isHighlightedRow(beta.row, beta.col));
    EXPECT_FALSE(painter->isHighlightedRow(gamma.row, gamma.col));
    const std::vector<FillPath> highlight = fillsIn(canvas, cellRect(beta));
    // A single fill in the cell also means that a file drag puts no triangle on its target.
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_EQ(highlight.front().path, Path().addRoundedRect(insetRect(cellRect(beta), 1, 1), 3, 3));
    EXPECT_EQ(highlight.front().color, painter->textColor());  // not running: the text colour

    painter->setMouseButtonHeld(true);  // held by the drag: the target keeps its full opacity
    EXPECT_EQ(*iconOpacity(draw(), "Beta"), 1.0);

    // Moving on to Alpha removes Beta's highlight and gives none to Alpha, since it cannot take
    // the files.
    const Coords alpha = pointAtApp("Alpha");
    EXPECT_FALSE(painter->isHighlightedRow(alpha.row, alpha.col));
    EXPECT_FALSE(painter->isHighlightedRow(beta.row, beta.col));
}

TEST_F(IconGridPainterDragTest, TheDefaultDragStateIsNoDrag) {
    showBunchedFavorites();
    // Read before any drag state is set, so these are the values the painter starts with.
    const GridDragState& drag = painter->dragState();
    EXPECT_FALSE(drag.iconDragInProgress);
    EXPECT_FALSE(drag.filesOffered);
    EXPECT_FALSE(drag.draggedApp);
    EXPECT_TRUE(drag.droppableApps.empty());
    EXPECT_FALSE(drag.payloadApp);
    const std::optional<Coords> empty = emptyCell();
    ASSERT_TRUE(empty);
    // An empty cell shows a marker during an icon drag even without a payload, so it is the most
    // sensitive place to show that none appears at rest.
    pointAtCell(empty->row, empty->col);
    EXPECT_TRUE(triangles(draw()).empty());
}

}  // namespace
}  // namespace lumo::testing
