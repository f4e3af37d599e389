/*
 * Works out the base folders from environment variables and converts paths to and from the "~"
 * form. Each call reads the environment afresh and nothing is cached, so a changed HOME takes
 * effect on the next call. The single-folder functions fall back to a place under homeFolder(),
 * the list functions to fixed system folders. Trailing slashes are stripped so that callers can
 * append "/name".
 */
#include "support/XdgPaths.h"

#include <cstdlib>
#include <sstream>

namespace lumo::xdg {

namespace {
// An unset, empty or relative value gives an empty string, which callers take as the cue for their
// default.
std::string absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && v[0] == '/') ? std::string(v) : std::string();
}

std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return withoutTrailingSlash(home && home[0] ? home : "/");
}

std::string dataHome() {
    std::string v = absoluteEnv("XDG_DATA_HOME");
    return v.empty() ? homeFolder() + "/.local/share" : withoutTrailingSlash(v);
}

std::string cacheHome() {
    std::string v = absoluteEnv("XDG_CACHE_HOME");
    return v.empty() ? homeFolder() + "/.cache" : withoutTrailingSlash(v);
}

std::string configHome() {
    std::string v = absoluteEnv("XDG_CONFIG_HOME");
    return v.empty() ? homeFolder() + "/.config" : withoutTrailingSlash(v);
}

namespace {
// A colon-separated list of absolute folders, each once, in order.
std::vector<std::string> folderList(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    std::string list = (v && v[0]) ? v : fallback;
    std::vector<std::string> dirs;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ':')) {
        // Relative entries are invalid by the base-directory rules and are ignored.
        if (item.empty() || item[0] != '/') continue;
        // Stripped before the comparison, so "/a/:b:/a:/c" yields /a and /c.
        item = withoutTrailingSlash(item);
        bool seen = false;
        for (const std::string& d : dirs) seen = seen || d == item;
        if (!seen) dirs.push_back(item);
    }
    return dirs;
}
}  // namespace

std::vector<std::string> dataDirs() { return folderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }

std::vector<std::string> configDirs() { return folderList("XDG_CONFIG_DIRS", "/etc/xdg"); }

std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders{dataHome() + "/applications"};
    for (const std::string& d : dataDirs()) folders.push_back(d + "/applications");
    return folders;
}

std::string abbreviateWithTilde(const std::string& path) {
    std::string home = homeFolder();
    // Otherwise the root folder itself would be shortened to "~".
    if (home == "/") return path;
    if (path == home) return "~";
    // The slash check keeps /home/lumox from matching the home /home/lumo.
    if (path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

std::string expandTilde(const std::string& path) {
    if (path == "~") return homeFolder();
    // Only a leading "~/" is expanded, its slash kept by substr(1); "~other/x" comes back
    // unchanged.
    if (path.rfind("~/", 0) == 0) return homeFolder() + path.substr(1);
    return path;
}

}  // namespace lumo::xdg
