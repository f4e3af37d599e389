/*
 * Stores the grid's cells in rows that grow on demand and finds the first cell showing a given
 * record. Every call of writable or erase marks the index stale and restarts the count of walks.
 * The search then walks the cells twice at most before it builds the index and answers from that.
 * The index holds bare pointers, which stay valid while it is current because the cells themselves
 * hold the records.
 */
#include "grid/CellTable.h"

#include <algorithm>

namespace lumo {

// `row` must be below kLookupTableSize, as it is not checked. Write through the reference before
// the next search: a later write would not mark an index built meanwhile as stale.
appInfo& CellTable::writable(std::uint64_t row, std::uint64_t column) {
    _indexCurrent = false;
    _walksSinceChange = 0;
    Row& cells = _rows[row];
    if (column >= cells.size()) cells.resize(column + 1);
    return cells[column];
}

void CellTable::erase() {
    _indexCurrent = false;
    _walksSinceChange = 0;
    for (Row& cells : _rows) std::fill(cells.begin(), cells.end(), appInfo{});
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> CellTable::firstCellOf(const LMApp* app, std::uint64_t rows,
                                                                                std::uint64_t columns) const {
    constexpr int kWalksBeforeIndexing = 2;
    if (!app) return std::nullopt;
    // Clamping keeps the row lookups inside the array and each column below 256, which the packed
    // cell number relies on.
    rows = std::min<std::uint64_t>(rows, kLookupTableSize);
    columns = std::min<std::uint64_t>(columns, kLookupTableSize);
    std::optional<std::uint32_t> cell;
    if (_indexCurrent && rows == _indexedRows && columns == _indexedColumns) {
        if (const auto found = _cellOfRecord.find(app); found != _cellOfRecord.end()) cell = found->second;
    } else if (_walksSinceChange < kWalksBeforeIndexing) {
        ++_walksSinceChange;
        cell = walkTo(app, rows, columns);
    } else {
        index(rows, columns);
        // The index now matches these clamped sizes, so this second call answers from it and goes
        // no deeper.
        return firstCellOf(app, rows, columns);
    }
    if (!cell) return std::nullopt;
    // Row 2, column 5 is packed as 2 * 256 + 5 = 517; dividing gives back 2, the remainder 5.
    return std::pair<std::uint64_t, std::uint64_t>(*cell / kLookupTableSize, *cell % kLookupTableSize);
}

std::optional<std::uint32_t> CellTable::walkTo(const LMApp* app, std::uint64_t rows, std::uint64_t columns) const {
    for (std::uint64_t r = 0; r < rows; ++r) {
        const Row& cells = _rows[r];
        for (std::uint64_t c = 0; c < std::min<std::uint64_t>(columns, cells.size()); ++c)
            if (cells[c].app.get() == app) return std::uint32_t(r * kLookupTableSize + c);
    }
    return std::nullopt;
}

void CellTable::index(std::uint64_t rows, std::uint64_t columns) const {
    _cellOfRecord.clear();
    for (std::uint64_t r = 0; r < rows; ++r) {
        const Row& cells = _rows[r];
        for (std::uint64_t c = 0; c < std::min<std::uint64_t>(columns, cells.size()); ++c)
            if (const LMApp* app = cells[c].app.get())
                _cellOfRecord.try_emplace(app, std::uint32_t(r * kLookupTableSize + c));  // the first cell stays
    }
    _indexCurrent = true;
    _indexedRows = rows;
    _indexedColumns = columns;
}

const appInfo& CellTable::emptyCell() {
    static const appInfo empty;
    return empty;
}

}  // namespace lumo
