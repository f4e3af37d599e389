#include "grid/CellTable.h"

namespace lumo {

appInfo& CellTable::writable(std::uint64_t row, std::uint64_t column) {
    std::unique_ptr<Row>& cells = _rows[row];
    if (!cells) cells = std::make_unique<Row>();
    return (*cells)[column];
}

void CellTable::erase() {
    for (std::unique_ptr<Row>& cells : _rows)
        if (cells) cells->fill(appInfo{});
}

const appInfo& CellTable::emptyCell() {
    static const appInfo empty;
    return empty;
}

}  // namespace lumo
