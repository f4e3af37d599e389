/*
 * Prepares the filter once and matches it against names, comparing bytes where the text allows it.
 * isFoundIn takes a name as written and picks the ASCII or the Unicode comparison; isFoundInFolded
 * expects the folding already done and is a plain substring search.
 */
#include "grid/FilterText.h"

#include <algorithm>

#include "support/Unicode.h"

namespace lumo {

namespace {

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the haystack is lowered while searching, so the needle must arrive folded: "map" is found
// in "BitMap", but "Map" would not be.
bool asciiContainsFolded(const std::string& haystack, const std::string& foldedNeedle) {
    auto it = std::search(haystack.begin(), haystack.end(), foldedNeedle.begin(), foldedNeedle.end(),
                          [](char h, char n) { return asciiLower(h) == n; });
    return it != haystack.end();
}

}  // namespace

bool isFilterAlphanumeric(char32_t character) { return isAlphanumeric(character); }

bool isFilterWhiteSpace(char32_t character) { return isWhiteSpace(character); }

std::string lowercaseCharacter(char32_t character) { return lowercase(fromCodePoints(std::u32string(1, character))); }

bool asciiLowercase(const std::string& name, std::string& out) {
    out.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Stops at the first byte outside ASCII, leaving `out` partly filled; the caller must then
        // fold the name another way.
        if (static_cast<unsigned char>(name[i]) >= 0x80) return false;
        out[i] = asciiLower(name[i]);
    }
    return true;
}

// _foldedIsAscii is computed from _folded, so _folded must stay declared before it. The length
// counts code points of the unfolded filter, not bytes.
FilterNeedle::FilterNeedle(const std::string& filter)
    : _text(filter), _folded(foldCase(filter)), _foldedIsAscii(isAscii(_folded)), _length(toCodePoints(filter).size()) {}

bool FilterNeedle::isFoundIn(const std::string& name) const {
    if (_folded.empty()) return true;
    // Folding keeps ASCII text ASCII, so an ASCII name can hold only an ASCII needle.
    if (isAscii(name)) return _foldedIsAscii && asciiContainsFolded(name, _folded);
    return containsCaseInsensitive(name, _text);
}

// UTF-8 is self-synchronising, so a byte match of folded texts is a match of characters.
bool FilterNeedle::isFoundInFolded(std::string_view foldedName) const {
    // An empty needle is found at position 0, so it matches every name, as in isFoundIn.
    return foldedName.find(_folded) != std::string::npos;
}

}  // namespace lumo
