#pragma once
// What type-to-filter needs of each cell's application, kept beside the lookup
// table: its letter set as a bit per byte and its case-folded name, the names
// packed into one buffer. A keystroke then tests 10,000 cells without reaching
// into 10,000 records scattered over memory. A cell's key is taken from its
// record the first time the cell is tested and kept while the cell holds that
// record: a record's name, and so its letters, never change once read. A key
// taken before the record's letters were found is taken again at each look
// until they are.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/LMApp.h"
#include "grid/FilterText.h"

namespace lumo {

class CellFilterKeys {
public:
    // Whether the application `app` of cell (row, column) of a grid `columns` wide
    // fails the filter.
    bool isFilteredOut(std::uint64_t row, std::uint64_t column, std::uint64_t columns, const LMAppRef& app,
                       const FilterNeedle& needle);
    // Takes the key of cell `index` (row * columns + column) now, so that the first
    // filter key need not: a first key would otherwise read thousands of records.
    // An empty cell's key lets its record go.
    void prepare(std::uint64_t index, const LMAppRef& app);
    // Lets the keys of the cells from `cells` on go: the table holds fewer now.
    void forgetFrom(std::uint64_t cells);
    // How many cells hold a key with its letters found.
    std::size_t preparedCount() const;

private:
    struct Key {
        // Held, so that the address cannot come back as another record's.
        LMAppRef app;
        bool lettersFound = false;
        std::uint32_t nameOffset = 0, nameLength = 0;  // in _names
    };
    std::uint64_t keyFor(std::uint64_t index, const LMAppRef& app);
    void storeName(Key& key, const std::string& foldedName);
    void compactNames();
    std::string_view nameOf(const Key& key) const { return std::string_view(_names).substr(key.nameOffset, key.nameLength); }

    std::vector<Key> _keys;
    std::vector<std::bitset<256>> _letters;  // beside the keys: a first key reads only these
    std::string _names;                      // every folded name, back to back
    std::size_t _liveNameBytes = 0;
};

}  // namespace lumo
