/*
 * Cuts names out of path strings by text alone.
 */
#include "support/PathComponents.h"

namespace lumo {

std::string lastPathComponent(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::size_t slash = p.rfind('/');
    // A bare name has no slash; "/" would otherwise come out empty.
    if (slash == std::string::npos || p == "/") return p;
    return p.substr(slash + 1);
}

std::string deletingPathExtension(const std::string& fileName) {
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return fileName;
    return fileName.substr(0, dot);
}

}  // namespace lumo
