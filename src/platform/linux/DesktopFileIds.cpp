/*
 * Collects desktop file ids by walking the applications folder below each data folder and turning
 * every entry's relative path into an id. The folders are visited in order of precedence, and the
 * first sighting of an id wins.
 */
#include "platform/linux/DesktopFileIds.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace lumo {

namespace {

// Deeper than any menu tree a package installs; bounds a folder linked into itself.
constexpr int kDeepestSubfolder = 8;

std::vector<std::string> dataFolders() {
    std::vector<std::string> folders{g_get_user_data_dir()};
    for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir) folders.emplace_back(*dir);
    return folders;
}

}  // namespace

std::vector<std::string> desktopFileIdsIn(const std::string& applicationsFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> ids;
    std::error_code ec;
    const auto options = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    fs::recursive_directory_iterator it(applicationsFolder, options, ec), end;
    // A folder that cannot be opened sets the error at once and gives no ids; an error on the way
    // ends the walk with those found so far.
    for (; !ec && it != end; it.increment(ec)) {
        // Direct children have depth 0, so a folder at depth 8 is listed but not entered.
        if (it.depth() >= kDeepestSubfolder) it.disable_recursion_pending();
        const fs::path& path = it->path();
        if (path.extension() != ".desktop" || it->is_directory(ec)) continue;
        std::string id = path.lexically_relative(applicationsFolder).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        ids.push_back(std::move(id));
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::string> installedDesktopFileIds() {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const std::string& folder : dataFolders())
        for (std::string& id : desktopFileIdsIn(folder + "/applications"))
            if (seen.insert(id).second) ids.push_back(std::move(id));
    return ids;
}

}  // namespace lumo
