#pragma once
// The text rules of type-to-filter: which typed characters count as letters,
// digits or white space, and the case-insensitive name match, with a fast path
// for the plain ASCII names most applications have (a keystroke tests every
// application of the group).

#include <string>

namespace lumo {

bool isFilterAlphanumeric(char32_t character);
bool isFilterWhiteSpace(char32_t character);
// The character in lower case, as UTF-8.
std::string lowercaseCharacter(char32_t character);

// A filter string prepared once for many names.
class FilterNeedle {
public:
    explicit FilterNeedle(const std::string& filter = {});
    const std::string& text() const { return _text; }
    // Whether `name` contains the filter, ignoring case (Unicode case folding).
    bool isFoundIn(const std::string& name) const;

private:
    std::string _text;
    std::string _folded;
    bool _foldedIsAscii = true;
};

}  // namespace lumo
