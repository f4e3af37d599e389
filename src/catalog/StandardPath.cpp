/*
 * Works on the spelling of paths. A path that passes a cheap check is returned as it is; any other
 * has its tilde expanded, is split at the slashes and is joined again from the components that
 * count. Two helpers join a path with a component and turn a path into a file URL.
 */
#include "catalog/StandardPath.h"

#include <string_view>
#include <vector>

#include "support/XdgPaths.h"

namespace lumo {

namespace {
// "/a//b/" gives "", "a", "", "b", "": empty parts are kept here, and standardizedPath drops them.
std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}
}  // namespace

namespace {
// Most paths (every one the catalog wrote itself) are already standard: checking
// is much cheaper than splitting them.
bool isAlreadyStandard(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::size_t next = path.find('/', slash + 1);
        std::string_view part(path.data() + slash + 1, (next == std::string::npos ? path.size() : next) - slash - 1);
        // The root "/" is the one path that may have an empty part.
        if ((part.empty() && path.size() > 1) || part == "." || part == "..") return false;
    }
    return true;
}
}  // namespace

std::string standardizedPath(const std::string& input) {
    if (input.empty() || isAlreadyStandard(input)) return input;
    const std::string path = xdg::expandTilde(input);
    const bool absolute = path.front() == '/';
    std::vector<std::string> kept;
    for (const std::string& part : splitComponents(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." with nothing before it to cancel stays in a relative path: "a/../../b"
            // becomes "../b", and "../../c" keeps both.
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute) continue;  // nothing lies above the root
        }
        kept.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += '/';
        out += kept[i];
    }
    // A relative path that cancels out, such as "a/..", becomes "."; an absolute one still has its
    // "/".
    return out.empty() ? "." : out;
}

std::string appendingPathComponent(const std::string& path, const std::string& component) {
    if (path.empty()) return component;
    if (path.back() == '/') return path + component;
    return path + "/" + component;
}

std::string fileURLForPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned bytes keep c >> 4 within 0 to 15. A UTF-8 "é" is encoded byte by byte, as %C3%A9.
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace lumo
