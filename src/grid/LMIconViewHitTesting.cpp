// From a point to a grid place and back; from an application to its cell.

#include "grid/LMIconView.h"

namespace lumo {

namespace {

// The first of `rects` that holds the point, or kNotFound.
std::uint64_t firstRectHolding(const std::vector<Rect>& rects, Point point) {
    for (std::uint64_t i = 0; i < rects.size(); ++i)
        if (mouseInRect(point, rects[i])) return i;
    return kNotFound;
}

// Whether the point lies in the horizontal (or vertical) extent of a rectangle by
// the mouse-in-rectangle rule, so that a whole column (or row) of cells, which
// share that extent, can be passed over at once.
bool inColumnOf(Point point, const Rect& r) { return r.minX() <= point.x && point.x < r.maxX(); }
bool inRowOf(Point point, const Rect& r) { return r.minY() < point.y && point.y <= r.maxY(); }

}  // namespace

// Walks the cells of one bunch in the order the bunch fills them and stops at the
// first that holds the point. The walk never leaves the grid.
Coords LMIconView::coordsOfCellInBunch(Point point, std::uint64_t bunch) const {
    const LookupTable& table = *_lookupTable;
    Coords hit = Coords::empty();
    if (_groupOrientation == GroupOrientation::RowBands) {
        std::uint64_t r = 0;
        while (r < _rowCount && table.at(r, 0).bunch != bunch) ++r;
        for (; r < _rowCount && table.at(r, 0).bunch == bunch; ++r) {
            if (_colCount == 0 || !inRowOf(point, table.at(r, 0).rect)) continue;
            for (std::uint64_t c = 0; c < _colCount; ++c)
                if (mouseInRect(point, table.at(r, c).rect)) return Coords::cell(r, c);
        }
        return hit;
    }
    std::uint64_t c = 0;
    while (c < _colCount && table.at(0, c).bunch != bunch) ++c;
    for (; c < _colCount && table.at(0, c).bunch == bunch; ++c) {
        if (_rowCount == 0 || !inColumnOf(point, table.at(0, c).rect)) continue;
        for (std::uint64_t r = 0; r < _rowCount; ++r)
            if (mouseInRect(point, table.at(r, c).rect)) return Coords::cell(r, c);
    }
    return hit;
}

Coords LMIconView::coordsOfPoint(Point point) const {
    // Only the part on screen can be pointed at.
    if (!mouseInRect(point, visibleRect()) || _bunchCount == 0) return Coords::empty();
    Coords place = Coords::empty();
    place.bunch = firstRectHolding(_bunchRects, point);
    if (place.bunch != kNotFound) {
        const Coords cell = coordsOfCellInBunch(point, place.bunch);
        if (cell.hasCell()) {
            place.row = cell.row;
            place.col = cell.col;
            return place;
        }
    } else {
        place.spacer = firstRectHolding(_bunchSpacingRects, point);
    }
    place.margin = firstRectHolding(_marginRects, point);
    return place;
}

Coords LMIconView::coordsOfApp(const LMApp* app) const {
    if (!app) return Coords::empty();
    const LookupTable& table = *_lookupTable;
    // The catalog keeps one record per path, so the record itself is found first
    // without reading every other record's path; a twin record comes second.
    if (const auto cell = table.firstCellOf(app, _rowCount, _colCount)) return Coords::cell(cell->first, cell->second);
    for (std::uint64_t r = 0; r < _rowCount; ++r)
        for (std::uint64_t c = 0; c < _colCount; ++c) {
            const LMApp* cellApp = table.at(r, c).app.get();
            if (cellApp && app->isEqual(cellApp)) return Coords::cell(r, c);
        }
    return Coords::empty();
}

LMAppRef LMIconView::appAtCoords(const Coords& coords) const {
    if (!isValidRow(coords.row, coords.col)) return nullptr;
    return _lookupTable->at(coords.row, coords.col).app;
}

Rect LMIconView::rectOfCoords(const Coords& coords) const {
    if (!isValidRow(coords.row, coords.col)) return Rect();
    return _lookupTable->at(coords.row, coords.col).rect;
}

}  // namespace lumo
