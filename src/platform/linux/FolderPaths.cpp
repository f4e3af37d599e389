/*
 * Answers path questions by asking the file system or by comparing text.
 */
#include "platform/linux/FolderPaths.h"

#include <sys/stat.h>

namespace lumo {

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string nearestExistingParent(std::string path, const std::function<bool(const std::string&)>& exists) {
    while (!path.empty()) {
        // The path itself is never tested: for "/a/b" the candidates are "/a", then "/".
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return {};
        path = slash == 0 ? "/" : path.substr(0, slash);
        if (exists(path)) return path;
        if (path == "/") return {};
    }
    return {};
}

bool isInside(const std::string& path, const std::string& folder) {
    // The slash check keeps "/a/bc" out of "/a/b", though the text before it matches.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

}  // namespace lumo
