// Layout of the grid: rows, columns, bunches, icon size, the lookup table and
// the bunch, spacer and margin rectangles.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

constexpr std::uint64_t kTable = kLookupTableSize;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

// The row search divides in single precision, as the layout rules are written.
std::uint64_t ceilDivFloat(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(std::ceil(static_cast<float>(a) / static_cast<float>(b)));
}

}  // namespace

// ---- reading the list shown ----

bool LMIconView::appArrayIsFlat() const { return !_appsShown.is2D(); }

std::uint64_t LMIconView::topLevelCount() const {
    if (_appsShown.flat) return _appsShown.flat->size();
    if (_appsShown.columns) return _appsShown.columns->size();
    return 0;
}

std::uint64_t LMIconView::bunchSize(std::uint64_t bunch) const {
    if (appArrayIsFlat()) return bunch == 0 && _appsShown.flat ? _appsShown.flat->size() : 0;
    return bunch < _appsShown.columns->size() ? (*_appsShown.columns)[bunch].size() : 0;
}

const LMAppRef* LMIconView::bunchApp(std::uint64_t bunch, std::uint64_t index) const {
    if (appArrayIsFlat()) {
        if (bunch != 0 || !_appsShown.flat || index >= _appsShown.flat->size()) return nullptr;
        return &(*_appsShown.flat)[index];
    }
    if (bunch >= _appsShown.columns->size()) return nullptr;
    const AppList& list = (*_appsShown.columns)[bunch];
    return index < list.size() ? &list[index] : nullptr;
}

// Columns (bands of columns) or rows (bands of rows) that a bunch takes: at least
// one, so that an empty bunch still shows as one band of empty cells.
std::uint64_t LMIconView::bunchSpan(std::uint64_t bunch) const {
    std::uint64_t across = _groupOrientation == GroupOrientation::RowBands ? _colCount : _rowCount;
    return std::max<std::uint64_t>(1, ceilDiv(bunchSize(bunch), across));
}

bool LMIconView::isValidRow(std::uint64_t row, std::uint64_t column) const {
    return row < _rowCount && column < _colCount;
}

// ---- geometry ----

Rect LMIconView::rectOfCellForRow(std::uint64_t row, std::uint64_t column) const {
    if (!isValidRow(row, column)) return Rect();
    const float w = static_cast<float>(_cellWidth), h = static_cast<float>(_cellHeight);
    const float s = static_cast<float>(_cellSpacing);
    const float g = static_cast<float>(bunchSpacingForCellWidth(_cellWidth));
    const float c = static_cast<float>(column);
    const float u = static_cast<float>(_rowCount - 1 - row);
    const float margin = static_cast<float>(kMargin);
    float x = margin + c * w + c * s;
    float y = margin + u * h + u * s;
    if (_groupOrientation == GroupOrientation::ColumnBands) {
        const float b = static_cast<float>(_lookupTable->at(0, column).bunch);
        x = margin + c * w + b * g + (c - b) * s;
    } else if (_groupOrientation == GroupOrientation::RowBands) {
        const float b = static_cast<float>(_bunchCount - 1 - _lookupTable->at(row, 0).bunch);
        y = margin + u * h + b * g + (u - b) * s;
    }
    return Rect(x, y, w, h);
}

Size LMIconView::viewSizeForCellSize(Size cellSize, std::uint64_t rows, std::uint64_t columns) const {
    const double w = cellSize.width, h = cellSize.height;
    if (w <= 0 || h <= 0 || rows < 1 || columns < 1) return _host->frameSize();
    const auto g = static_cast<std::int64_t>(bunchSpacingForCellWidth(static_cast<std::uint64_t>(std::llround(w))));
    const auto s = static_cast<std::int64_t>(_cellSpacing);
    const auto b = static_cast<std::int64_t>(_bunchCount);
    const auto r = static_cast<std::int64_t>(rows), c = static_cast<std::int64_t>(columns);
    std::int64_t gapsX = (c - 1) * s, gapsY = (r - 1) * s;
    if (_groupOrientation == GroupOrientation::ColumnBands) gapsX = (c - b) * s + (b - 1) * g;
    if (_groupOrientation == GroupOrientation::RowBands) gapsY = (r - b) * s + (b - 1) * g;
    return Size{static_cast<double>(columns) * w + 2 * kMargin + static_cast<double>(gapsX),
                static_cast<double>(rows) * h + 2 * kMargin + static_cast<double>(gapsY)};
}

Size LMIconView::viewSize() const {
    return viewSizeForCellSize(Size{static_cast<double>(_cellWidth), static_cast<double>(_cellHeight)}, _rowCount,
                               _colCount);
}

// ---- choosing the layout ----

void LMIconView::calcIconWidth() {
    const Size area = _host->maxIconViewSize();
    if (!(area.width > 0 && area.height > 0) || _bunchCount == 0) return;
    _iconWidth = _maxIconWidth + 1;
    Size size;
    do {
        --_iconWidth;
        _cellWidth = _cellHeight = _iconWidth + 2 * cellPaddingForIconWidth(_iconWidth);
        size = viewSize();
    } while (!(size.width <= area.width && size.height <= area.height) && _iconWidth > kMinimumIconWidth);
}

// The Running group is a strip: as few rows as its width allows.
void LMIconView::chooseFewestRows(std::uint64_t count, std::uint64_t largestCell, double width) {
    const double available = width - 2 * kMargin;
    const std::int64_t cell = std::min<std::int64_t>(static_cast<std::int64_t>(largestCell),
                                                     static_cast<std::int64_t>(std::trunc(available)));
    for (std::uint64_t rows = 1;; ++rows) {
        const std::uint64_t columns = ceilDivFloat(count, rows);
        // One application per row always fits the narrowed cell, so rows never pass count.
        if (static_cast<double>(static_cast<std::int64_t>(columns) * cell) <= available || rows >= count) {
            _rowCount = rows;
            _colCount = columns;
            return;
        }
    }
}

// Any other flat list comes as close to the target shape as it can.
void LMIconView::chooseRowsNearShape(std::uint64_t count, double targetShape) {
    // A target no shape reaches would never end the search: with no positive target
    // (an area too small, a zero height) it ends at one application per row, and a
    // tiny target at the table's size.
    const std::uint64_t lastRows = targetShape > 0 ? std::max(count, kTable) : count;
    std::uint64_t rows = 1, columns = 0, previousColumns = 0;
    float shape = 0, previousShape = 0;
    for (;; ++rows) {
        columns = ceilDivFloat(count, rows);
        shape = static_cast<float>(columns) / static_cast<float>(rows);
        if (shape <= targetShape || rows >= lastRows) break;
        previousColumns = columns;
        previousShape = shape;
    }
    if (rows > 1 && std::fabs(previousShape - targetShape) < std::fabs(shape - targetShape)) {
        --rows;
        columns = previousColumns;
    }
    _rowCount = rows;
    _colCount = columns;
}

// Bunches: start with one column per bunch, then split the tall bunches into
// more columns while the shape comes closer to the target.
void LMIconView::chooseBunchLayout(std::uint64_t largestCell, double targetShape) {
    const std::uint64_t bunches = _bunchCount;
    std::uint64_t largest = 0, total = 0;
    for (std::uint64_t i = 0; i < bunches; ++i) {
        largest = std::max(largest, bunchSize(i));
        total += bunchSize(i);
    }
    _rowCount = std::max<std::uint64_t>(1, largest);
    _colCount = bunches;
    const auto m = static_cast<std::int64_t>(largestCell), s = static_cast<std::int64_t>(_cellSpacing);
    const auto b = static_cast<std::int64_t>(bunches);
    double bestDistance = DBL_MAX;
    std::uint64_t bestEmpty = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t limit = largest;
    while (largest > 1) {
        std::uint64_t columns = 0, rows = 0;
        for (std::uint64_t i = 0; i < bunches; ++i) {
            const std::uint64_t a = std::max<std::uint64_t>(1, bunchSize(i));
            const std::uint64_t k = ceilDivFloat(a, limit);
            columns += k;
            rows = std::max(rows, ceilDivFloat(a, k));
        }
        const auto c = static_cast<std::int64_t>(columns), r = static_cast<std::int64_t>(rows);
        const std::int64_t width = (b - 1) * (m / 2) + c * m + (c - b) * s;
        const std::int64_t height = r * m + (r - 1) * s;
        const float shape = _groupOrientation == GroupOrientation::RowBands ? static_cast<float>(height) / static_cast<float>(width)
                                                   : static_cast<float>(width) / static_cast<float>(height);
        const double distance = std::fabs(static_cast<double>(shape) - targetShape);
        const std::uint64_t empty = columns * rows - total;
        if (!(distance < bestDistance) && !(_minimizeEmptyCells && empty < bestEmpty)) break;
        _rowCount = rows;
        _colCount = columns;
        bestDistance = distance;
        bestEmpty = empty;
        if (!(rows - 1 > 1)) break;
        limit = rows - 1;
    }
    if (_groupOrientation == GroupOrientation::RowBands) std::swap(_rowCount, _colCount);
}

// How many leading bunches fit into the table along the bunch direction, given
// the count of cells across the bands; the grid then shows those alone. A first
// bunch too long for the table is shown cut at the table's edge.
std::uint64_t LMIconView::cutBunchesToFit(std::uint64_t across) {
    std::uint64_t fitting = 0, used = 0;
    while (fitting < _bunchCount) {
        const std::uint64_t span = std::max<std::uint64_t>(1, ceilDiv(bunchSize(fitting), across));
        if (used + span > kTable) break;
        used += span;
        ++fitting;
    }
    if (fitting == 0) {
        fitting = 1;
        used = kTable;
    }
    _bunchCount = fitting;
    return used;
}

// The lookup table holds 256 x 256 cells. A group that would need more shows the
// largest layout the table holds: the cells across the bands are capped at 256
// (the bunches are re-divided for that), then the bands along the bunch direction
// are capped by showing only the bunches that fit. A flat list shows its first
// 256 x 256 applications.
void LMIconView::fitLayoutIntoTable() {
    if (_rowCount <= kTable && _colCount <= kTable) return;
    const std::uint64_t count = topLevelCount();
    if (appArrayIsFlat()) {
        if (_colCount > kTable) {
            _colCount = kTable;
            _rowCount = ceilDiv(bunchSize(0), kTable);
        }
        _rowCount = std::min(_rowCount, kTable);
        return;
    }
    _bunchCount = count;
    if (_groupOrientation == GroupOrientation::RowBands) {
        if (_colCount > kTable) _colCount = kTable;
        _rowCount = cutBunchesToFit(_colCount);
    } else {
        if (_rowCount > kTable) _rowCount = kTable;
        _colCount = cutBunchesToFit(_rowCount);
    }
}

void LMIconView::calcRowColCount() {
    _bunchCount = _rowCount = _colCount = 0;
    const std::uint64_t count = topLevelCount();
    if (count > 0) {
        _bunchCount = appArrayIsFlat() ? 1 : count;
        const Size area = _host->maxIconViewSize();
        const double targetShape = (area.width - 2 * kMargin) / (area.height - 2 * kMargin);
        const std::uint64_t largestCell = _maxIconWidth + 2 * cellPaddingForIconWidth(_maxIconWidth);
        if (appArrayIsFlat() && _groupShown == AppGroup::Running)
            chooseFewestRows(count, largestCell, area.width);
        else if (appArrayIsFlat())
            chooseRowsNearShape(count, targetShape);
        else
            chooseBunchLayout(largestCell, targetShape);
        if (_groupShown != AppGroup::Running && area.width > 0 && area.height > 0) narrowToScreen(area);
        fitLayoutIntoTable();
    }
    finishLayout();
}

void LMIconView::finishLayout() {
    calcIconWidth();
    buildLookupTable();
    buildBunchRects();
    buildMarginRects();
    prepareFilterKeysSoon();
}

void LMIconView::forceRowColCountForRows(std::uint64_t rows, std::uint64_t columns) {
    const std::uint64_t bunches = appArrayIsFlat() ? (topLevelCount() > 0 ? 1 : 0) : topLevelCount();
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < bunches; ++i)
        sum += std::max<std::uint64_t>(1, ceilDiv(bunchSize(i), rows != 0 ? rows : columns));
    if (rows != 0) _colCount = sum;
    else if (columns != 0) _rowCount = sum;
    _bunchCount = bunches;
    fitLayoutIntoTable();
    finishLayout();
    _host->setNeedsDisplay();
    _host->visibleRectDidChange();
    postSubviewNeedsResizing();
}

// ---- the lookup table ----

void LMIconView::eraseLookupTable() {
    _lookupTable->erase();
}

void LMIconView::setCell(std::uint64_t row, std::uint64_t column, std::uint64_t bunch, std::uint64_t index) {
    appInfo& cell = _lookupTable->writable(row, column);
    const LMAppRef* app = bunchApp(bunch, index);
    // Assigning touches the record's shared count, a cache miss per cell: skip it
    // when the cell keeps its record, as it mostly does when a group is laid out again.
    LMApp* record = app ? app->get() : nullptr;
    if (cell.app.get() != record) cell.app = app ? *app : nullptr;
    cell.bunch = bunch;
    cell.index = index;
    // The rectangle depends on the bunch just stored.
    cell.rect = rectOfCellForRow(row, column);
}

void LMIconView::fillFlatTable() {
    for (std::uint64_t r = 0; r < _rowCount; ++r)
        for (std::uint64_t c = 0; c < _colCount; ++c)
            setCell(r, c, 0, _iconReadingOrder == IconReadingOrder::Across ? r * _colCount + c : c * _rowCount + r);
}

void LMIconView::fillRowBands() {
    std::uint64_t bunch = 0, first = 0;
    for (std::uint64_t r = 0; r < _rowCount && bunch < _bunchCount; ++r) {
        // A bunch cut at the table's edge reads on within the rows it has.
        const std::uint64_t span = std::min(bunchSpan(bunch), _rowCount - first);
        for (std::uint64_t c = 0; c < _colCount; ++c)
            setCell(r, c, bunch, _iconReadingOrder == IconReadingOrder::Down ? (r - first) + c * span : _colCount * (r - first) + c);
        if (r - first + 1 == span) {
            ++bunch;
            first = r + 1;
        }
    }
}

void LMIconView::fillColumnBands() {
    std::uint64_t bunch = 0, first = 0;
    for (std::uint64_t c = 0; c < _colCount && bunch < _bunchCount; ++c) {
        // A bunch cut at the table's edge reads on within the columns it has.
        const std::uint64_t span = std::min(bunchSpan(bunch), _colCount - first);
        for (std::uint64_t r = 0; r < _rowCount; ++r)
            setCell(r, c, bunch, _iconReadingOrder == IconReadingOrder::Across ? (c - first) + r * span : _rowCount * (c - first) + r);
        if (c - first + 1 == span) {
            ++bunch;
            first = c + 1;
        }
    }
}

void LMIconView::buildLookupTable() {
    if (_appsShown.isNull() || _appsShown.isEmpty()) {
        eraseLookupTable();
        return;
    }
    if (appArrayIsFlat()) fillFlatTable();
    else if (_groupOrientation == GroupOrientation::RowBands) fillRowBands();
    else fillColumnBands();
}

// ---- bunch, spacer and margin rectangles ----

void LMIconView::buildColumnBandRects(Size view, std::uint64_t gap) {
    const float w = static_cast<float>(_cellWidth), s = static_cast<float>(_cellSpacing);
    _bunchSpacingRects[0] = Rect(0, 0, kMargin, view.height);
    double x = kMargin;
    std::uint64_t columnsLeft = _colCount;
    for (std::uint64_t i = 0; i < _bunchCount; ++i) {
        const std::uint64_t span = std::min(bunchSpan(i), std::max<std::uint64_t>(1, columnsLeft));
        columnsLeft -= std::min(span, columnsLeft);
        const float k = static_cast<float>(span);
        const double width = w * k + (k - 1) * s;
        if (i > 0) {
            _bunchSpacingRects[i] = Rect(x, 0, static_cast<double>(gap), view.height);
            x += static_cast<double>(gap);
        }
        _bunchRects[i] = Rect(x, 0, width, view.height);
        x += width;
    }
    _bunchSpacingRects[_bunchCount] = Rect(x, 0, kMargin, view.height);
}

void LMIconView::buildRowBandRects(Size view, std::uint64_t gap) {
    const float h = static_cast<float>(_cellHeight), s = static_cast<float>(_cellSpacing);
    double y = view.height - kMargin;
    _bunchSpacingRects[0] = Rect(0, y, view.width, kMargin);
    std::uint64_t rowsLeft = _rowCount;
    for (std::uint64_t i = 0; i < _bunchCount; ++i) {
        const std::uint64_t span = std::min(bunchSpan(i), std::max<std::uint64_t>(1, rowsLeft));
        rowsLeft -= std::min(span, rowsLeft);
        const float k = static_cast<float>(span);
        const double height = h * k + (k - 1) * s;
        if (i > 0) {
            _bunchSpacingRects[i] = Rect(0, y - static_cast<double>(gap), view.width, static_cast<double>(gap));
            y -= static_cast<double>(gap);
        }
        _bunchRects[i] = Rect(0, y - height, view.width, height);
        y -= height;
    }
    _bunchSpacingRects[_bunchCount] = Rect(0, 0, view.width, kMargin);
}

void LMIconView::buildBunchRects() {
    _bunchRects.clear();
    _bunchSpacingRects.clear();
    if (_bunchCount == 0) return;
    _bunchRects.assign(_bunchCount, Rect());
    _bunchSpacingRects.assign(_bunchCount + 1, Rect());
    const Size view = viewSize();
    const std::uint64_t gap = bunchSpacingForCellWidth(_cellWidth);
    if (appArrayIsFlat()) _bunchRects[0] = Rect(0, 0, view.width, view.height);
    else if (_groupOrientation == GroupOrientation::ColumnBands) buildColumnBandRects(view, gap);
    else if (_groupOrientation == GroupOrientation::RowBands) buildRowBandRects(view, gap);
}

void LMIconView::buildMarginRects() {
    const Size view = viewSize();
    _marginRects = {Rect(0, view.height - kMargin, view.width, kMargin),
                    Rect(view.width - kMargin, 0, kMargin, view.height), Rect(0, 0, view.width, kMargin),
                    Rect(0, 0, kMargin, view.height)};
}

// ---- showing a group ----

void LMIconView::postSubviewNeedsResizing() {
    NotificationCenter::defaultCenter().post(kSubviewNeedsResizingNotification, this);
}

void LMIconView::resizeViewForced(bool forced) {
    selectCoords(Coords::empty());
    const std::int64_t previousGroup = _groupShown;
    const void* previousList = _appsShown.identity();
    _groupShown = groupToShowConsideringModifiers(_groupToShow);
    _appsShown = _appManager ? _appManager->appArrayForGroup(_groupShown) : AppArray{};
    if (_appsShown.identity() != previousList) {
        // Another list starts at its top.
        _scrollOffset = Point();
        _host->setNeedsDisplay();
        didChangeValueForKey(kGroupShownKey, Value(static_cast<long long>(_groupShown)),
                             Value(static_cast<long long>(previousGroup)));
    }
    const std::uint64_t columns = _colCount, rows = _rowCount, bunches = _bunchCount, cell = _cellWidth;
    _host->setNeedsDisplay();
    calcRowColCount();
    demandIconsAtDrawnSize();
    _host->visibleRectDidChange();
    if (forced || columns != _colCount || rows != _rowCount || bunches != _bunchCount || cell != _cellWidth)
        postSubviewNeedsResizing();
}

void LMIconView::updateLayout() {
    const Preferences& store = _userDefaults;
    _groupOrientation = groupOrientationFromStored(store.integerForKey(kGroupOrientationKey));
    _iconReadingOrder = iconReadingOrderFromStored(store.integerForKey(kIconReadingOrderKey));
    _minimizeEmptyCells = store.boolForKey(kMinimizeEmptyCellsKey);
    const std::int64_t largest = static_cast<std::int64_t>(kLargestIconWidth);
    const std::int64_t smallest = static_cast<std::int64_t>(kMinimumIconWidth);
    _maxIconWidth = static_cast<std::uint64_t>(std::clamp(store.integerForKey(kMaximumIconSizeKey), smallest, largest));
    _cellPadding = static_cast<std::uint64_t>(std::clamp<std::int64_t>(store.integerForKey(kIconPaddingKey), 2, 8));
    _cellSpacing = static_cast<std::uint64_t>(std::clamp<std::int64_t>(store.integerForKey(kIconSpacingKey), 0, 8));
    resizeViewForced(true);
}

}  // namespace lumo
