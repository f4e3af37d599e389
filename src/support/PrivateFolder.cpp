/*
 * Creates a folder and its missing parents from the top down, answering with an empty string or
 * the first error as text.
 */
#include "support/PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lumo {

namespace {
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::string makePrivateFolder(const std::string& path) {
    if (path.empty()) return "no folder given";
    // Each prefix ending before a slash, then the whole path: parents come first.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        // EEXIST is no failure, since another process may make the folder after the check; a plain
        // file in the way is caught by the next mkdir or the last check.
        if (!prefix.empty() && prefix.back() != '/' && !isFolder(prefix) && ::mkdir(prefix.c_str(), 0700) != 0 &&
            errno != EEXIST)
            return prefix + ": " + std::strerror(errno);
        if (end == std::string::npos) break;
    }
    return isFolder(path) ? std::string() : path + ": " + std::strerror(ENOTDIR);
}

}  // namespace lumo
