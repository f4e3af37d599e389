#include "grid/CellTable.h"

#include <algorithm>

namespace lumo {

appInfo& CellTable::writable(std::uint64_t row, std::uint64_t column) {
    Row& cells = _rows[row];
    if (column >= cells.size()) cells.resize(column + 1);
    return cells[column];
}

void CellTable::erase() {
    for (Row& cells : _rows) std::fill(cells.begin(), cells.end(), appInfo{});
}

const appInfo& CellTable::emptyCell() {
    static const appInfo empty;
    return empty;
}

}  // namespace lumo
