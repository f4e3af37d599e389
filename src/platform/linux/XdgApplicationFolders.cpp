/*
 * Maps between entry paths and desktop file ids, and tells whether an earlier folder hides an
 * entry. Paths are matched against each folder both as named and with links resolved, and the part
 * below the folder becomes the id. Shadowing questions go to per-folder id indexes, built on first
 * use under a mutex and checked against folder modification times only after
 * checkForChangesBeforeNextUse(). The listing of all ids and the lookup from id to path read the
 * disk directly.
 */
#include "platform/linux/XdgApplicationFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstdlib>

#include "support/PathComponents.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {

// A path that can't be resolved, such as a folder that does not exist yet, is kept as given.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Below `folder`, the file whose id is `rest`: each "-" of the id may stand for a
// subfolder, so only dash positions naming an existing subfolder are followed.
std::optional<std::string> findEntry(const std::string& folder, const std::string& rest) {
    const std::string direct = folder + "/" + rest;
    if (isRegularFile(direct)) return direct;
    // "a-b-c.desktop" is tried as "b-c.desktop" below "a", then as "c.desktop" below "a-b". A
    // subfolder that leads nowhere does not end the search; the next dash is tried.
    for (std::size_t dash = rest.find('-'); dash != std::string::npos; dash = rest.find('-', dash + 1)) {
        const std::string sub = folder + "/" + rest.substr(0, dash);
        // Hidden and dot-dot components never name an entry's folder.
        if (dash > 0 && rest[0] != '.' && isFolder(sub)) {
            if (auto found = findEntry(sub, rest.substr(dash + 1))) return found;
        }
    }
    return std::nullopt;
}

// A missing folder gives -1, so its later appearance differs from the recorded time and counts as
// a change.
std::int64_t modifiedTime(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::int64_t nowInNanoseconds() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Far more than any file system's clock tick.
constexpr std::int64_t kRacyNanoseconds = 2000000000;

// Deeper than any desktop puts entries; bounds a folder that links into itself.
constexpr int kDeepestIdFolder = 8;

bool isInside(const std::string& path, const std::string& folder) {
    // The slash check keeps "/x/apps2/e.desktop" out of "/x/apps", and the size check demands at
    // least one character after the slash.
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

XdgApplicationFolders::XdgApplicationFolders() : XdgApplicationFolders(xdg::applicationFolders()) {}

XdgApplicationFolders::XdgApplicationFolders(const std::vector<std::string>& folders)
    : _folders(folders), _indexes(std::make_shared<Indexes>()) {
    // _resolved and byFolder run parallel to _folders: one position means the same folder in all
    // three.
    for (const std::string& folder : _folders) _resolved.push_back(resolved(folder));
    _indexes->byFolder.resize(_folders.size());
}

int XdgApplicationFolders::folderIndex(const std::string& path, std::string* relative) const {
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < _folders.size(); ++i) {
        for (const std::string* folder : {&_folders[i], &_resolved[i]}) {
            // The comparison is strict, so of two equally long matches the earlier folder wins,
            // which is the one with precedence.
            if (isInside(path, *folder) && folder->size() > bestLength) {
                best = static_cast<int>(i);
                bestLength = folder->size();
            }
        }
    }
    if (best >= 0 && relative) *relative = path.substr(bestLength + 1);
    return best;
}

std::optional<std::string> XdgApplicationFolders::desktopFileId(const std::string& path) const {
    std::string relative;
    if (folderIndex(path, &relative) < 0) return std::nullopt;
    for (char& c : relative) {
        if (c == '/') c = '-';
    }
    return relative;
}

std::string XdgApplicationFolders::identifierForEntry(const std::string& path) const {
    if (auto id = desktopFileId(path)) return *id;
    return lastPathComponent(path);
}

bool XdgApplicationFolders::isShadowed(const std::string& path) const {
    std::string relative;
    const int index = folderIndex(path, &relative);
    // Index 0 has no earlier folder and -1 lies outside them all, so neither can be hidden.
    if (index <= 0) return false;
    const std::string id = *desktopFileId(path);
    for (int earlier = 0; earlier < index; ++earlier) {
        // A folder listed twice in the environment does not hide its own entries.
        if (_resolved[earlier] == _resolved[index]) continue;
        if (holdsId(static_cast<std::size_t>(earlier), id)) return true;
    }
    return false;
}

bool XdgApplicationFolders::holdsId(std::size_t folder, const std::string& id) const {
    // Held while the disk is read too, so copies that share the indexes never see one half built.
    std::lock_guard lock(_indexes->mutex);
    if (_indexes->mayHaveChanged) {
        for (IdIndex& index : _indexes->byFolder) {
            if (index.racy) index.built = false;
            // Stops at the first folder whose time differs, since built is then false. The rebuild
            // waits until that index is next asked for.
            for (std::size_t i = 0; index.built && i < index.listed.size(); ++i)
                index.built = modifiedTime(index.listed[i].first) == index.listed[i].second;
        }
        _indexes->mayHaveChanged = false;
    }
    IdIndex& index = _indexes->byFolder[folder];
    if (!index.built) {
        index = IdIndex{};
        indexFolder(_folders[folder], "", 0, index);
        index.built = true;
    }
    return index.ids.count(id) > 0;
}

void XdgApplicationFolders::checkForChangesBeforeNextUse() {
    std::lock_guard lock(_indexes->mutex);
    _indexes->mayHaveChanged = true;
}

void XdgApplicationFolders::indexFolder(const std::string& path, const std::string& prefix, int depth,
                                        IdIndex& index) const {
    // Taken before the listing: a change made while the folder is being read then leaves a later
    // time than the one recorded.
    const std::int64_t modified = modifiedTime(path);
    index.listed.emplace_back(path, modified);
    // A folder changed 1 s ago makes the index racy, one changed 3 s ago does not. One racy
    // subfolder marks the whole index.
    index.racy = index.racy || modified > nowInNanoseconds() - kRacyNanoseconds;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    std::vector<std::string> subfolders;
    while (dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name.empty() || name[0] == '.') continue;
        const std::string child = path + "/" + name;
        // Every visible regular file counts here, whatever its suffix; desktopFileIds() filters
        // for ".desktop" itself.
        if (isRegularFile(child))
            index.ids.insert(prefix + name);
        else if (depth < kDeepestIdFolder && isFolder(child))
            subfolders.push_back(name);
    }
    ::closedir(dir);
    // Done after closedir, so the recursion holds one directory open at a time. At "kde" the
    // prefix grows to "kde-", and at "kde/office" to "kde-office-".
    for (const std::string& sub : subfolders) indexFolder(path + "/" + sub, prefix + sub + "-", depth + 1, index);
}

std::vector<std::string> XdgApplicationFolders::desktopFileIds() const {
    std::vector<std::string> ids;
    std::unordered_set<std::string> seen;
    for (const std::string& folder : _folders) {
        // A local index, so this neither uses nor alters the shared ones and needs no lock.
        IdIndex index;
        indexFolder(folder, "", 0, index);
        const std::size_t first = ids.size();
        for (const std::string& id : index.ids)
            if (id.ends_with(".desktop") && seen.insert(id).second) ids.push_back(id);
        // Sorts only what this folder added, because the set yields ids in no fixed order and
        // earlier folders must stay in front.
        std::sort(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
    }
    return ids;
}

std::optional<std::string> XdgApplicationFolders::pathForDesktopFileId(const std::string& id) const {
    // A slash would let the id act as a path and reach beyond the dash rule.
    if (id.empty() || id.find('/') != std::string::npos) return std::nullopt;
    for (const std::string& folder : _folders) {
        if (auto found = findEntry(folder, id)) return found;
    }
    return std::nullopt;
}

}  // namespace lumo
