// Type-to-filter on any filter and name: the ASCII fast path and the Unicode
// path agree, and a plain ASCII filter is found exactly where a lower-cased
// search finds it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "grid/FilterText.h"

using namespace lumo;

namespace {
bool isPlainAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == 0) return false;
    return true;
}
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    const std::string filter = in.text();
    const std::string name = in.text();
    const FilterNeedle needle(filter);
    const bool found = needle.isFoundIn(name);
    std::string folded;
    if (asciiLowercase(name, folded) && needle.isFoundInFolded(folded) != found) std::abort();
    if (isPlainAscii(filter) && isPlainAscii(name) && found != (lowered(name).find(lowered(filter)) != std::string::npos))
        std::abort();
    for (unsigned char c : name) {
        (void)isFilterAlphanumeric(c);
        (void)isFilterWhiteSpace(c);
        (void)lowercaseCharacter(c);
    }
    return 0;
}
