// The drawing of the grid: background, scanning text, cells, the lines between
// bunches and the drop marker in a margin.

#include <cmath>

#include "grid/DirtyPieces.h"
#include "grid/DrawingTriangles.h"
#include "grid/IconGridPainter.h"

namespace lumo {

namespace {

constexpr double kScanningLabelGap = 16;
constexpr double kLineInset = 12;
// The stroke is centred on the inset rectangle: an inset of 1 less half the stroke width of 2 puts
// its outer edge exactly on the cell's edge, and the radius of 3 grows to 4 there, the radius used
// when fill and stroke are combined. Change these four values together, or the outline differs
// between the styles.
constexpr double kHighlightInset = 1.0;
constexpr double kHighlightRadius = 3.0;
constexpr double kHighlightStrokeWidth = 2.0;
constexpr double kFilledAndStrokedRadius = 4.0;
constexpr double kBunchLineWidth = 1.0;
constexpr float kTransparentWindowAlpha = 0.01f;

bool showsFavorites(std::int64_t group) { return group == AppGroup::Favorites || group == AppGroup::FavoritesFlat; }

}  // namespace

void IconGridPainter::drawRect(Canvas& canvas, const Rect& dirtyRect, const std::vector<Rect>& rectsBeingDrawn) const {
    const Rect bounds(Point{0, 0}, _host.frameSize());
    // The frame is the part on screen; a scrolled view shows another part than its bottom.
    drawBackground(canvas, _view.visibleRect(), rectsBeingDrawn);
    // While a scan runs, the text takes the place of the grid: no cell, bunch line or marker is
    // drawn over the background.
    if (_isBusyScanning) {
        drawScanningText(canvas, bounds);
        return;
    }
    // The rules are made once per pass and handed to each cell. The marker comes last so that it
    // lies on top of cells and lines.
    const GridCellRules rules = cellRules();
    if (!_view.appsShown().isEmpty()) drawCells(canvas, rules, dirtyRect, rectsBeingDrawn);
    if (!_view.appArrayIsFlat() && _view.bunchCount() >= 1) drawBunchLines(canvas);
    drawMarginMarker(canvas);
}

void IconGridPainter::drawRegion(Canvas& canvas, const std::vector<Rect>& rectsBeingDrawn) const {
    Rect dirty;
    for (const Rect& piece : rectsBeingDrawn) dirty = unionRect(dirty, piece);
    // An empty list means the whole frame. It is passed on still empty, so the background takes
    // the single rounded fill.
    if (rectsBeingDrawn.empty()) dirty = Rect(Point{0, 0}, _host.frameSize());
    drawRect(canvas, dirty, rectsBeingDrawn);
}

void IconGridPainter::drawBackground(Canvas& canvas, const Rect& bounds, const std::vector<Rect>& rectsBeingDrawn) const {
    // Both ways of filling share this colour, so a partial redraw matches a full one. A window
    // opacity of 0.8 gives 0.24 here.
    const Color color = _winColor.withAlpha(_winAlpha * 0.3);
    if (!fillsBackgroundPieceByPiece(bounds, rectsBeingDrawn)) {
        canvas.fillRoundedRect(bounds, kBackgroundCornerRadius, color);
        return;
    }
    for (const Rect& piece : rectsBeingDrawn) canvas.fillRect(piece, color);
}

// A key redraws a few cells, and the rounded background clipped to them costs about as
// much as the cells: each rectangle is filled alone instead, which gives the same pixels
// where the background is one plain colour. Only rectangles on whole points, clear of the
// corners and apart from each other qualify: a translucent colour filled twice where two
// overlap would show darker.
bool IconGridPainter::fillsBackgroundPieceByPiece(const Rect& bounds, const std::vector<Rect>& rectsBeingDrawn) {
    for (std::size_t i = 0; i < rectsBeingDrawn.size(); ++i) {
        const Rect& piece = rectsBeingDrawn[i];
        if (!isIntegral(piece) || !liesInsideRoundedRect(bounds, kBackgroundCornerRadius, 1, piece)) return false;
        // Comparing with the earlier rectangles only tests each pair once: the third is checked
        // against the first and second.
        for (std::size_t j = 0; j < i; ++j)
            if (intersects(piece, rectsBeingDrawn[j])) return false;
    }
    return !rectsBeingDrawn.empty();
}

void IconGridPainter::drawScanningText(Canvas& canvas, const Rect& bounds) const {
    // Rounding down keeps the text on a whole point: a height of 401 puts the step at 200 and the
    // label at 184, which is below it because y grows upwards. Either text may be missing without
    // moving the other.
    const double middle = std::floor(bounds.height() * 0.5);
    if (_scanningStep) drawCenteredLine(canvas, *_scanningStep, bounds.width(), middle);
    if (_scanningLabel) drawCenteredLine(canvas, *_scanningLabel, bounds.width(), middle - kScanningLabelGap);
}

void IconGridPainter::drawCenteredLine(Canvas& canvas, const std::string& text, double width, double y) const {
    // Text wider than the view gets a negative x and overhangs both sides equally: 340 in a width
    // of 300 starts at -20.
    const double textWidth = canvas.measureText(text, _smallAttribs).width;
    canvas.drawText(text, Point{(width - textWidth) * 0.5, y}, _smallAttribs);
}

// ---- cells ----

void IconGridPainter::drawCells(Canvas& canvas, const GridCellRules& rules, const Rect& dirtyRect,
                                const std::vector<Rect>& rectsBeingDrawn) const {
    DirtyPieces pieces(dirtyRect, rectsBeingDrawn);
    for (std::uint64_t row = 0; row < _view.rowCount(); ++row)
        for (std::uint64_t col = 0; col < _view.colCount(); ++col)
            if (pieces.meets(_view.cellAt(row, col).rect)) drawCell(canvas, rules, row, col);
}

// Draws one cell outside a full pass, with rules made afresh. A place outside the grid is ignored,
// and no background is laid down first, so the cell lands on whatever the canvas already holds.
void IconGridPainter::drawCellforRow(Canvas& canvas, std::uint64_t row, std::uint64_t col) const {
    if (_view.isValidRow(row, col)) drawCell(canvas, cellRules(), row, col);
}

void IconGridPainter::drawCell(Canvas& canvas, const GridCellRules& rules, std::uint64_t row,
                               std::uint64_t col) const {
    const LMAppRef& app = _view.cellAt(row, col).app;
    // One opacity serves highlight, marker and icon, so an excluded cell fades as a whole.
    const double opacity = rules.isOpaque(row, col) ? 1.0 : double{_excludedOpacity};
    const bool decorated = rules.isDecorated(row, col);
    const CellFrame frame = cellFrame(row, col, decorated);
    // The highlight goes first so that the icon is painted over it. It uses the cell as cellFrame
    // has already cut it for the marker.
    if (rules.isHighlighted(row, col)) {
        const Color& base = rules.isRunning(app) ? _iconHighlightColor : _textColor;
        drawHighlight(canvas, frame.cell, base.withAlpha(opacity));
    }
    if (decorated) {
        // The triangle points at the icon from either side: right from the left edge, down from
        // the top.
        const TriangleDirection direction = markerOnTheLeft() ? TriangleDirection::Right : TriangleDirection::Down;
        canvas.fillPath(trianglePathInRect(frame.marker, direction), _textColor.withAlpha(opacity));
    }
    if (app) drawIcon(canvas, *app, frame.icon, opacity);
}

// Bands of rows, or a flat list read across, put the marker on the left of the
// cell; otherwise it goes on top. The marker's room is taken from the cell.
bool IconGridPainter::markerOnTheLeft() const {
    const GroupOrientation orientation = _view.groupOrientation();
    return orientation == GroupOrientation::RowBands ||
           (orientation == GroupOrientation::Flat && _view.iconReadingOrder() == IconReadingOrder::Across);
}

// Splits a cell into marker, highlight area and icon. With a padding of 2 and a cell of 132 by
// 132, the icon is 128 wide, d is 25 and k is 27. A marker on the left is 27 wide and 107 high,
// and the icon then starts 27 from the cell's edge, just where the marker ends. An undecorated
// cell keeps its full room and leaves the marker rectangle unset.
IconGridPainter::CellFrame IconGridPainter::cellFrame(std::uint64_t row, std::uint64_t col, bool decorated) const {
    CellFrame frame;
    frame.cell = _view.cellAt(row, col).rect;
    const auto padding = static_cast<double>(_view.cellPaddingForIconWidth(_view.iconWidth()));
    frame.icon = insetRect(frame.cell, padding, padding);
    if (!decorated) return frame;
    const double d = std::trunc(frame.icon.width() / 5);
    const double k = padding + d;
    const Rect cell = frame.cell;
    if (markerOnTheLeft()) {
        frame.marker = Rect(cell.minX(), cell.minY() + d / 2, k, cell.height() - d);
        // Cell and icon lose d on the left only, so their right edges stay in place.
        for (Rect* r : {&frame.cell, &frame.icon}) *r = Rect(r->minX() + d, r->minY(), r->width() - d, r->height());
    } else {
        frame.marker = Rect(cell.minX() + d / 2, cell.maxY() - k, cell.width() - d, k);
        // With y growing upwards, less height lowers the top edge, which frees the strip the
        // marker takes.
        for (Rect* r : {&frame.cell, &frame.icon}) r->size.height -= d;
    }
    return frame;
}

void IconGridPainter::drawHighlight(Canvas& canvas, const Rect& cell, const Color& color) const {
    const Rect inset = insetRect(cell, kHighlightInset, kHighlightInset);
    // Both styles together become one fill of the whole cell. Filling and stroking separately
    // would lay a translucent colour twice where they overlap and show a darker band. With neither
    // setting on, nothing is drawn.
    if (_drawFilledIconHighlight && _drawStrokedIconHighlight)
        canvas.fillRoundedRect(cell, kFilledAndStrokedRadius, color);
    else if (_drawFilledIconHighlight)
        canvas.fillRoundedRect(inset, kHighlightRadius, color);
    else if (_drawStrokedIconHighlight)
        canvas.strokeRoundedRect(inset, kHighlightRadius, color, kHighlightStrokeWidth);
}

void IconGridPainter::drawIcon(Canvas& canvas, const LMApp& app, const Rect& iconRect, double opacity) const {
    // A record without colours (or without a loaded icon) has no spectrum: its icon stands in.
    ImageRef image = _view.showIconSpectrums() ? app.spectrumIcon() : nullptr;
    if (!image) image = app.icon();
    // With no image at all the icon's place stays blank.
    if (image) canvas.drawImage(*image, iconRect, opacity, _imageInterpolation);
}

// ---- lines between bunches and the margin marker ----

bool IconGridPainter::isIconDragOverFavorites() const {
    return _drag.iconDragInProgress && showsFavorites(_view.groupShown());
}

// Lines take half the window's opacity, 0.8 giving 0.4. Below the threshold they would fade out
// with the window, so they get a fixed 0.5.
Color IconGridPainter::bunchLineColor() const {
    return _textColor.withAlpha(_winAlpha < kTransparentWindowAlpha ? 0.5 : _winAlpha * 0.5);
}

void IconGridPainter::drawBunchLines(Canvas& canvas) const {
    const std::vector<Rect>& gaps = _view.bunchSpacingRects();
    // Outside an icon drag over the favorites there is no target, and the gaps get their ordinary
    // lines.
    const std::uint64_t target = isIconDragOverFavorites() ? _view.selectedCoords().spacer : kNotFound;
    // Gaps outnumber bunches by one: gap 0 lies before the first bunch and gap bunchCount() after
    // the last. The size test covers a shorter list of rectangles.
    for (std::uint64_t i = 0; i <= _view.bunchCount() && i < gaps.size(); ++i) {
        if (_view.groupOrientation() == GroupOrientation::RowBands) drawRowBandLines(canvas, i, gaps[i], i == target);
        else drawColumnBandLines(canvas, i, gaps[i], i == target);
    }
}

// The gap a drop would open shows its two edges (only the inner one at the ends);
// every other gap between bunches shows one line through its middle.
void IconGridPainter::drawRowBandLines(Canvas& canvas, std::uint64_t spacer, const Rect& gap, bool isTarget) const {
    const Color color = bunchLineColor();
    // The ends come from the gap's width alone, so its rectangle has to start at x = 0 and span
    // the view.
    const auto line = [&](double y) {
        canvas.drawLine({kLineInset, y}, {gap.width() - kLineInset, y}, color, kBunchLineWidth);
    };
    const std::uint64_t last = _view.bunchCount();
    if (isTarget) {
        // The half point centres a line one point wide on a whole row. For a gap from 100 to 120
        // the edges are drawn at 100.5 and 119.5, and the middle line at 110.5.
        if (spacer != last) line(std::floor(gap.minY()) + 0.5);
        if (spacer != 0) line(std::floor(gap.maxY()) - 0.5);
    } else if (spacer > 0 && spacer < last) {
        line(std::floor(gap.minY() + gap.height() * 0.5) + 0.5);
    }
}

void IconGridPainter::drawColumnBandLines(Canvas& canvas, std::uint64_t spacer, const Rect& gap,
                                          bool isTarget) const {
    const Color color = bunchLineColor();
    const auto line = [&](double x) {
        canvas.drawLine({x, gap.height() - kLineInset}, {x, kLineInset}, color, kBunchLineWidth);
    };
    const std::uint64_t last = _view.bunchCount();
    if (isTarget) {
        // The tests are swapped against the row bands: the first gap lies left of its bunch, so
        // its inner edge is maxX, whereas above a row band it is minY.
        if (spacer != 0) line(std::floor(gap.minX()) + 0.5);
        if (spacer != last) line(std::floor(gap.maxX()) - 0.5);
    } else if (spacer > 0 && spacer < last) {
        line(std::floor(gap.minX() + gap.width() * 0.5) + 0.5);
    }
}

void IconGridPainter::drawMarginMarker(Canvas& canvas) const {
    if (!isIconDragOverFavorites()) return;
    const Coords& place = _view.selectedCoords();
    const std::vector<Rect>& bunches = _view.bunchRects();
    const std::vector<Rect>& margins = _view.marginRects();
    // The selection may name no bunch or margin, so both indexes are checked before use.
    if (place.bunch >= bunches.size() || place.margin >= margins.size()) return;
    std::optional<TriangleDirection> direction;
    // Only margins at the ends of a band count: left and right for rows, top and bottom for
    // columns. The triangle points inwards.
    if (_view.groupOrientation() == GroupOrientation::RowBands) {
        if (place.margin == GridMargin::Left) direction = TriangleDirection::Right;
        else if (place.margin == GridMargin::Right) direction = TriangleDirection::Left;
    } else {
        if (place.margin == GridMargin::Top) direction = TriangleDirection::Down;
        else if (place.margin == GridMargin::Bottom) direction = TriangleDirection::Up;
    }
    if (!direction) return;
    // The overlap limits the marker to the stretch of margin belonging to the selected bunch.
    const Rect strip = intersection(bunches[place.bunch], margins[place.margin]);
    canvas.fillPath(trianglePathInRect(strip, *direction), _textColor);
}

}  // namespace lumo
