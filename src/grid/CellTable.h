#pragma once
// The grid's lookup table of 256 x 256 cells. A row is made the first time a
// layout writes to it, and holds the cells up to the last column written: a group
// fills a few dozen rows of a few dozen columns, and the whole table would hold
// 4 MB (10,000 applications in 60 columns would hold 2.7 MB in full rows). A cell
// never written reads as empty.

#include <array>
#include <cstdint>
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

private:
    using Row = std::vector<appInfo>;
    static const appInfo& emptyCell();

    std::array<Row, kLookupTableSize> _rows;
};

}  // namespace lumo
