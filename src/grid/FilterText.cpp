#include "grid/FilterText.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "support/Unicode.h"

namespace lumo {

namespace {

bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool asciiContainsFolded(const std::string& haystack, const std::string& foldedNeedle) {
    auto it = std::search(haystack.begin(), haystack.end(), foldedNeedle.begin(), foldedNeedle.end(),
                          [](char h, char n) { return asciiLower(h) == n; });
    return it != haystack.end();
}

}  // namespace

bool isFilterAlphanumeric(char32_t character) { return u_isalnum(static_cast<UChar32>(character)); }

bool isFilterWhiteSpace(char32_t character) { return u_isUWhiteSpace(static_cast<UChar32>(character)); }

std::string lowercaseCharacter(char32_t character) { return lowercase(fromCodePoints(std::u32string(1, character))); }

FilterNeedle::FilterNeedle(const std::string& filter)
    : _text(filter), _folded(foldCase(filter)), _foldedIsAscii(isAscii(_folded)) {}

bool FilterNeedle::isFoundIn(const std::string& name) const {
    if (_folded.empty()) return true;
    // Folding keeps ASCII text ASCII, so an ASCII name can hold only an ASCII needle.
    if (isAscii(name)) return _foldedIsAscii && asciiContainsFolded(name, _folded);
    return containsCaseInsensitive(name, _text);
}

}  // namespace lumo
