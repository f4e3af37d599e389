/*
 * Answers whether a grid cell's application fails the typed filter, from keys kept per cell index.
 * Both prepare and isFilteredOut go through keyFor, which takes a key again when the cell holds
 * another record or its letters were still missing. Folded names are appended to one shared
 * buffer, and _liveNameBytes counts the bytes that keys still use, so each path that drops a name
 * must subtract its length first.
 */
#include "grid/CellFilterKeys.h"

#include <algorithm>

#include "support/Unicode.h"

namespace lumo {

// Names replaced by others stay in the buffer until it is mostly garbage.
void CellFilterKeys::storeName(Key& key, const std::string& foldedName) {
    _liveNameBytes -= key.nameLength;
    // With 10,000 live bytes, packing starts once the buffer exceeds 85,536 bytes. It runs before
    // the offset is taken, since it moves every name.
    if (_names.size() > 2 * _liveNameBytes + 65536) compactNames();
    key.nameOffset = static_cast<std::uint32_t>(_names.size());
    key.nameLength = static_cast<std::uint32_t>(foldedName.size());
    _names += foldedName;
    _liveNameBytes += foldedName.size();
}

void CellFilterKeys::compactNames() {
    std::string packed;
    packed.reserve(_liveNameBytes);
    for (Key& key : _keys) {
        // The view reads the old buffer through the old offset, so it must be taken before the
        // offset is overwritten.
        const std::string_view name = nameOf(key);
        key.nameOffset = static_cast<std::uint32_t>(packed.size());
        packed.append(name);
    }
    _names = std::move(packed);
}

// `app` must not be null; both callers check. The index handed back is the one passed in.
std::uint64_t CellFilterKeys::keyFor(std::uint64_t index, const LMAppRef& app) {
    if (index >= _keys.size()) {
        _keys.resize(index + 1);
        _letters.resize(index + 1);
    }
    Key& key = _keys[index];
    if (key.app.get() == app.get() && key.lettersFound) return index;
    if (key.app.get() != app.get()) {
        key.app = app;
        std::string folded;
        if (!asciiLowercase(app->name(), folded)) folded = foldCase(app->name());
        storeName(key, folded);
    }
    const std::string letters = app->letters();
    key.lettersFound = !letters.empty();
    // Bits of the cell's former record would otherwise stay set.
    _letters[index].reset();
    for (unsigned char letter : letters) _letters[index].set(letter);
    return index;
}

void CellFilterKeys::prepare(std::uint64_t index, const LMAppRef& app) {
    if (app) {
        keyFor(index, app);
        return;
    }
    if (index >= _keys.size() || !_keys[index].app) return;
    Key& key = _keys[index];
    _liveNameBytes -= key.nameLength;
    key = Key();
    _letters[index].reset();
}

void CellFilterKeys::forgetFrom(std::uint64_t cells) {
    if (cells >= _keys.size()) return;
    for (std::uint64_t i = cells; i < _keys.size(); ++i) _liveNameBytes -= _keys[i].nameLength;
    _keys.resize(cells);
    _letters.resize(cells);
}

std::size_t CellFilterKeys::preparedCount() const {
    return static_cast<std::size_t>(
        std::count_if(_keys.begin(), _keys.end(), [](const Key& key) { return key.app && key.lettersFound; }));
}

bool CellFilterKeys::isFilteredOut(std::uint64_t row, std::uint64_t column, std::uint64_t columns, const LMAppRef& app,
                                   const FilterNeedle& needle) {
    if (needle.length() == 0 || !app) return false;
    // In a grid 60 columns wide, row 2, column 3 has key 123. After a width change the same index
    // may mean another cell, which keyFor notices by its record.
    const std::uint64_t index = keyFor(row * columns + column, app);
    if (needle.length() == 1) {
        const auto first = static_cast<unsigned char>(needle.text()[0]);
        return first == 0 || !_letters[index].test(first);
    }
    return !needle.isFoundInFolded(nameOf(_keys[index]));
}

}  // namespace lumo
