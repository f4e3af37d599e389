#pragma once
// What type-to-filter needs of each cell's application, kept beside the lookup
// table: its letter set as a bit per byte and its case-folded name. A keystroke
// then tests 10,000 cells without reaching into 10,000 records scattered over
// memory. A cell's key is taken from its record the first time the cell is
// tested and kept while the cell holds that record; everything is dropped when
// the records' letters or names may have changed (a catalog change, an icon
// change, which follows every letter search).

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/LMApp.h"
#include "grid/FilterText.h"

namespace lumo {

class CellFilterKeys {
public:
    void invalidate() { ++_generation; }

    // Whether the application `app` of cell (row, column) of a rows x columns grid
    // fails the filter.
    bool isFilteredOut(std::uint64_t row, std::uint64_t column, std::uint64_t columns, const LMApp& app,
                       const FilterNeedle& needle);

private:
    struct Key {
        const LMApp* app = nullptr;  // the record the key was taken from
        std::uint64_t generation = 0;
        std::bitset<256> letters;
        std::string foldedName;
    };
    const Key& keyFor(std::uint64_t index, const LMApp& app);

    std::vector<Key> _keys;
    std::uint64_t _columns = 0;
    std::uint64_t _generation = 1;  // keys of older generations are stale
};

}  // namespace lumo
