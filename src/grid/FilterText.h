#pragma once
// The text rules of type-to-filter: which typed characters count as letters,
// digits or white space, and the case-insensitive name match, with a fast path
// for the plain ASCII names most applications have (a keystroke tests every
// application of the group).

#include <string>
#include <string_view>

namespace lumo {

bool isFilterAlphanumeric(char32_t character);
bool isFilterWhiteSpace(char32_t character);
// The character in lower case, as UTF-8.
std::string lowercaseCharacter(char32_t character);

// Lower-cases a plain ASCII name into `out`; false (and `out` unspecified) when
// the name is not plain ASCII.
bool asciiLowercase(const std::string& name, std::string& out);

// A filter string prepared once for many names.
class FilterNeedle {
public:
    explicit FilterNeedle(const std::string& filter = {});
    const std::string& text() const { return _text; }
    std::size_t length() const { return _length; }  // in characters
    // Whether `name` contains the filter, ignoring case (Unicode case folding).
    bool isFoundIn(const std::string& name) const;
    // The same for a name already case-folded (foldCase, or asciiLowercase for an
    // ASCII name, which folds the same).
    bool isFoundInFolded(std::string_view foldedName) const;

private:
    std::string _text;
    std::string _folded;
    bool _foldedIsAscii = true;
    std::size_t _length = 0;
};

}  // namespace lumo
