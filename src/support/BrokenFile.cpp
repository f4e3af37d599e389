/*
 * Renames a file to the first free name beside it, trying at most 1000 names.
 */
#include "support/BrokenFile.h"

#include <cstdio>
#include <filesystem>

namespace lumo {

std::optional<std::string> moveBrokenFileAside(const std::string& path) {
    namespace fs = std::filesystem;
    for (int n = 0; n < 1000; ++n) {
        std::string candidate = path + ".broken" + (n ? "-" + std::to_string(n) : "");
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as taken too.
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (std::rename(path.c_str(), candidate.c_str()) != 0) return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

}  // namespace lumo
