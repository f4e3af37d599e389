// The part of the grid on screen: a group too large for the screen at the
// smallest icons scrolls inside the panel, by the scroll bars, Page Up / Page Down
// and Home / End. The layout never depends on the scroll position.

#include <algorithm>
#include <cmath>

#include "grid/LMIconView.h"

namespace lumo {

namespace {

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

// The least movement that brings [low, low + length) inside [start, start + window).
double nearestStart(double start, double window, double low, double length) {
    if (length >= window || low < start) return low;
    if (low + length > start + window) return low + length - window;
    return start;
}

}  // namespace

Size LMIconView::visibleSize() const {
    const Size whole = viewSize();
    const Size area = _host->maxIconViewSize();
    if (!(area.width > 0 && area.height > 0)) return whole;
    return {std::min(whole.width, std::floor(area.width)), std::min(whole.height, std::floor(area.height))};
}

Size LMIconView::scrollRange() const {
    const Size whole = viewSize(), frame = _host->frameSize();
    return {std::max(0.0, whole.width - frame.width), std::max(0.0, whole.height - frame.height)};
}

bool LMIconView::isScrollable() const {
    const Size range = scrollRange();
    return range.width > 0 || range.height > 0;
}

Point LMIconView::scrollOffset() const {
    const Size range = scrollRange();
    return {std::clamp(_scrollOffset.x, 0.0, range.width), std::clamp(_scrollOffset.y, 0.0, range.height)};
}

Rect LMIconView::visibleRect() const {
    const Size whole = viewSize(), frame = _host->frameSize();
    const Point offset = scrollOffset();
    // A frame taller than the view (a panel still growing to it) shows it from the bottom, as before.
    return Rect(offset.x, std::max(0.0, whole.height - frame.height - offset.y), frame.width, frame.height);
}

void LMIconView::scrollToOffset(Point offset) {
    const Point before = scrollOffset();
    const Size range = scrollRange();
    _scrollOffset = {std::clamp(std::round(offset.x), 0.0, range.width),
                     std::clamp(std::round(offset.y), 0.0, range.height)};
    if (scrollOffset() == before) return;
    _host->setNeedsDisplay();
    _host->visibleRectDidChange();
    // The overlay places the name of the selection on screen: it follows the icon.
    if (_selectedCoords.hasCell()) postSelectedAppChanged();
}

void LMIconView::scrollRectToVisible(const Rect& rect) {
    if (rect.isEmpty() || !isScrollable()) return;
    const Rect shown = visibleRect();
    const double x = nearestStart(shown.minX(), shown.width(), rect.minX(), rect.width());
    // Measured from the top, as the offset is.
    const double top = viewSize().height - rect.maxY();
    const double shownTop = viewSize().height - shown.maxY();
    const double y = nearestStart(shownTop, shown.height(), top, rect.height());
    scrollToOffset({x, y});
}

void LMIconView::scrollByPage(int direction) {
    const Size frame = _host->frameSize(), range = scrollRange();
    const Point offset = scrollOffset();
    // A page keeps one row (or column) of the last screenful in sight.
    const double overlap = static_cast<double>(_cellHeight);
    if (range.height > 0) {
        const double page = std::max(overlap, frame.height - overlap);
        scrollToOffset({offset.x, offset.y + direction * page});
    } else {
        const double page = std::max(overlap, frame.width - overlap);
        scrollToOffset({offset.x + direction * page, offset.y});
    }
}

void LMIconView::scrollToEnd(bool last) {
    const Size range = scrollRange();
    scrollToOffset(last ? Point{range.width, range.height} : Point{0, 0});
}

bool LMIconView::handleScrollKey(char32_t key) {
    if (!isScrollable()) return false;
    switch (key) {
    case KeyCharacter::PageUp: scrollByPage(-1); return true;
    case KeyCharacter::PageDown: scrollByPage(1); return true;
    case KeyCharacter::Home: scrollToEnd(false); return true;
    case KeyCharacter::End: scrollToEnd(true); return true;
    default: return false;
    }
}

// A group laid out for the screen's shape but too large for it even at the
// smallest icons would need scrolling both ways. It is laid out as wide as the
// screen instead, so that it scrolls up and down only; wider only where the rows
// would run past the lookup table.
void LMIconView::narrowToScreen(Size area) {
    const std::uint64_t smallestCell = kMinimumIconWidth + 2 * cellPaddingForIconWidth(kMinimumIconWidth);
    const Size cell{static_cast<double>(smallestCell), static_cast<double>(smallestCell)};
    const Size atSmallest = viewSizeForCellSize(cell, _rowCount, _colCount);
    if (atSmallest.width <= area.width && atSmallest.height <= area.height) return;
    if (!appArrayIsFlat() && _groupOrientation == GroupOrientation::ColumnBands) {
        narrowColumnBands(cell, area.width);
        return;
    }
    // A flat list and bands of rows have no gaps across: the screen's width gives the columns.
    const double step = static_cast<double>(smallestCell + _cellSpacing);
    const double across = std::floor((area.width - 2 * kMargin + static_cast<double>(_cellSpacing)) / step);
    const std::uint64_t fitting = across >= 1 ? static_cast<std::uint64_t>(across) : 1;
    const std::uint64_t bunches = appArrayIsFlat() ? 1 : _bunchCount;
    for (std::uint64_t columns = std::min(fitting, kLookupTableSize);; ++columns) {
        std::uint64_t rows = 0;
        for (std::uint64_t i = 0; i < bunches; ++i) rows += std::max<std::uint64_t>(1, ceilDiv(bunchSize(i), columns));
        if (rows <= kLookupTableSize || columns >= kLookupTableSize) {
            _colCount = columns;
            _rowCount = rows;
            return;
        }
    }
}

// Bunches side by side, each taking the columns its applications need at the row
// count: the fewest rows whose columns fit the width.
void LMIconView::narrowColumnBands(Size cell, double width) {
    if (viewSizeForCellSize(cell, _rowCount, _colCount).width <= width) return;
    std::uint64_t largest = 1;
    for (std::uint64_t i = 0; i < _bunchCount; ++i) largest = std::max(largest, bunchSize(i));
    const std::uint64_t lastRows = std::min(largest, kLookupTableSize);
    auto columnsFor = [this](std::uint64_t rows) {
        std::uint64_t columns = 0;
        for (std::uint64_t i = 0; i < _bunchCount; ++i) columns += std::max<std::uint64_t>(1, ceilDiv(bunchSize(i), rows));
        return columns;
    };
    std::uint64_t rows = std::max<std::uint64_t>(1, std::min(_rowCount, lastRows));
    while (rows < lastRows && viewSizeForCellSize(cell, rows, columnsFor(rows)).width > width) ++rows;
    const std::uint64_t columns = columnsFor(rows);
    // Too wide even at the table's height: the fewest rows that keep these columns, so that
    // no band of empty rows is left at the bottom.
    while (rows > 1 && columnsFor(rows - 1) == columns) --rows;
    _rowCount = rows;
    _colCount = columns;
}

// A filter that leaves one application shows it: it is brought on screen.
void LMIconView::scrollSingleMatchIntoView() {
    if (!isScrollable()) return;
    if (const LMApp* match = singleKeyFilteredApp()) scrollRectToVisible(rectOfApp(match));
}

// Stops at a second match: a first key keeps thousands of a large group, and listing
// them at every key only to count them held a copy of the whole list at its peak.
const LMApp* LMIconView::singleKeyFilteredApp() const {
    if (_appsShown.isNull() || _appsShown.isEmpty()) return nullptr;
    const LMApp* match = nullptr;
    bool several = false;
    const auto look = [&](const AppList& list) {
        for (const LMAppRef& app : list) {
            if (several) return;
            if (isAppKeyFilteredOut(app.get())) continue;
            several = match != nullptr;
            match = app.get();
        }
    };
    if (_appsShown.flat) look(*_appsShown.flat);
    else
        for (const AppList& bunch : *_appsShown.columns) look(bunch);
    return several ? nullptr : match;
}

}  // namespace lumo
