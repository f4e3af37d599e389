#pragma once
// The grid's lookup table of 256 x 256 cells. A row is made the first time a
// layout writes to it: a group fills a few dozen rows, and the whole table would
// hold 4 MB. A row never written reads as empty cells.

#include <array>
#include <cstdint>
#include <memory>

#include "grid/AppInfo.h"

namespace lumo {

class CellTable {
public:
    const appInfo& at(std::uint64_t row, std::uint64_t column) const {
        const std::unique_ptr<Row>& cells = _rows[row];
        return cells ? (*cells)[column] : emptyCell();
    }
    appInfo& writable(std::uint64_t row, std::uint64_t column);
    // Every cell empty again; the rows made so far are kept for the next layout.
    void erase();

private:
    using Row = std::array<appInfo, kLookupTableSize>;
    static const appInfo& emptyCell();

    std::array<std::unique_ptr<Row>, kLookupTableSize> _rows;
};

}  // namespace lumo
