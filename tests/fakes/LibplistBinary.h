#pragma once
// The binary form libplist writes for a node (which it frees): what another
// program's binary property list looks like to Lumo's reader.

#include <plist/plist.h>

#include <cstdlib>
#include <string>

namespace lumo::testing {

inline std::string libplistBinary(plist_t root) {
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    std::string bytes(bin ? bin : "", length);
    std::free(bin);
    return bytes;
}

}  // namespace lumo::testing
