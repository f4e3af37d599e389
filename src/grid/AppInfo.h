#pragma once
// One cell of the grid's lookup table: the application it shows (none for an
// empty cell), the bunch it belongs to, the position in that bunch's list it
// stands for (set for empty cells too, at or past the end of the list), and its
// rectangle in view coordinates.

#include <cstdint>

#include "catalog/LMApp.h"
#include "support/Geometry.h"

namespace lumo {

struct appInfo {
    // Shared with the catalog's lists, so a record removed from them stays alive
    // until the next layout rewrites the cell.
    LMAppRef app;
    std::uint64_t bunch = 0;
    std::uint64_t index = 0;
    Rect rect;
};

// The table's fixed size: the grid never has more rows or columns than this.
inline constexpr std::uint64_t kLookupTableSize = 256;

}  // namespace lumo
