#pragma once
// The grid's lookup table of 256 x 256 cells. A row is made the first time a
// layout writes to it, and holds the cells up to the last column written: a group
// fills a few dozen rows of a few dozen columns, and the whole table would hold
// 4 MB (10,000 applications in 60 columns would hold 2.7 MB in full rows). A cell
// never written reads as empty.

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/AppInfo.h"

namespace lumo {

class CellTable {
public:
    const appInfo& at(std::uint64_t row, std::uint64_t column) const {
        const Row& cells = _rows[row];
        return column < cells.size() ? cells[column] : emptyCell();
    }
    // Valid until the next write to a later column of the same row.
    appInfo& writable(std::uint64_t row, std::uint64_t column);
    // Every cell empty again; the rows made so far are kept for the next layout.
    void erase();

    // The first cell, row after row, of the `rows` x `columns` in use that holds `app`.
    // Every arriving icon asks for its cell, thousands in a row at start-up: from the
    // third question after the table or its size changed, the answers come from an index
    // of the records made then, instead of a walk through the cells each time (a layout
    // asked once or twice, after a key, keeps its walk that stops at the cell).
    std::optional<std::pair<std::uint64_t, std::uint64_t>> firstCellOf(const LMApp* app, std::uint64_t rows,
                                                                       std::uint64_t columns) const;

private:
    using Row = std::vector<appInfo>;
    static const appInfo& emptyCell();
    void index(std::uint64_t rows, std::uint64_t columns) const;
    std::optional<std::uint32_t> walkTo(const LMApp* app, std::uint64_t rows, std::uint64_t columns) const;

    std::array<Row, kLookupTableSize> _rows;
    mutable std::unordered_map<const LMApp*, std::uint32_t> _cellOfRecord;  // row * kLookupTableSize + column
    mutable bool _indexCurrent = false;
    mutable int _walksSinceChange = 0;
    mutable std::uint64_t _indexedRows = 0, _indexedColumns = 0;
};

}  // namespace lumo
