#include "grid/CellFilterKeys.h"

#include "support/Unicode.h"

namespace lumo {

const CellFilterKeys::Key& CellFilterKeys::keyFor(std::uint64_t index, const LMApp& app) {
    if (index >= _keys.size()) _keys.resize(index + 1);
    Key& key = _keys[index];
    if (key.app == &app && key.generation == _generation) return key;
    key.app = &app;
    key.generation = _generation;
    key.letters.reset();
    for (unsigned char letter : app.letters()) key.letters.set(letter);
    if (!asciiLowercase(app.name(), key.foldedName)) key.foldedName = foldCase(app.name());
    return key;
}

bool CellFilterKeys::isFilteredOut(std::uint64_t row, std::uint64_t column, std::uint64_t columns, const LMApp& app,
                                   const FilterNeedle& needle) {
    if (needle.length() == 0) return false;
    if (columns != _columns) {
        // Another shape: the cells' indexes name other places now.
        _columns = columns;
        invalidate();
    }
    const Key& key = keyFor(row * columns + column, app);
    if (needle.length() == 1) {
        const auto first = static_cast<unsigned char>(needle.text()[0]);
        return first == 0 || !key.letters.test(first);
    }
    return !needle.isFoundInFolded(key.foldedName);
}

}  // namespace lumo
