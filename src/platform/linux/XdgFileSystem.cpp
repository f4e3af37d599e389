#include "platform/linux/XdgFileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/linux/DesktopEntryName.h"
#include "support/Log.h"
#include "support/PathComponents.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {

// Another file, another size or another modification time: another content.
std::uint64_t stampOf(const struct stat& status) {
    std::uint64_t stamp = 1469598103934665603ull;
    for (std::uint64_t part : {std::uint64_t(status.st_ino), std::uint64_t(status.st_size),
                               std::uint64_t(status.st_mtim.tv_sec), std::uint64_t(status.st_mtim.tv_nsec),
                               std::uint64_t(status.st_ctim.tv_sec), std::uint64_t(status.st_ctim.tv_nsec)})
        stamp = (stamp ^ part) * 1099511628211ull;
    return stamp == 0 ? 1 : stamp;
}

}  // namespace

XdgFileSystem::XdgFileSystem(std::shared_ptr<DesktopEntryReader> reader, XdgApplicationFolders folders)
    : _reader(reader ? std::move(reader) : std::make_shared<DesktopEntryReader>()), _folders(std::move(folders)) {}

XdgFileSystem::XdgFileSystem() : XdgFileSystem(nullptr, XdgApplicationFolders()) {}

ScanKind XdgFileSystem::scanKind(const std::string& path) {
    const std::string name = lastPathComponent(path);
    if (name.empty() || name[0] == '.') return ScanKind::Skip;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) return ScanKind::Skip;
    const bool isLink = S_ISLNK(own.st_mode);
    struct stat target = own;
    if (isLink && ::stat(path.c_str(), &target) != 0) {
        skipOnce(path, "a link that loops or leads nowhere", "links that loop or lead nowhere");
        return ScanKind::Skip;
    }
    if (S_ISDIR(target.st_mode)) return folderKind(name);
    if (S_ISREG(target.st_mode) && name.ends_with(".desktop")) return entryKind(path, isLink, target);
    if (!S_ISREG(target.st_mode)) skipOnce(path, "a pipe, a socket or a device", "pipes, sockets and devices");
    return ScanKind::Skip;
}

void XdgFileSystem::skipOnce(const std::string& path, const std::string& what, const std::string& kinds) {
    if (!_skippedPaths.insert(path).second) return;  // said at an earlier scan
    if (_skipped.add("Skipped %s " + kinds + " in the applications folders in all."))
        logFormat("Skipping %s: it is %s.", path.c_str(), what.c_str());
}

void XdgFileSystem::scanEnded() {
    // What the scan's read-ahead saw is kept in the reader's cache, checked against the
    // file at each later read; its looks at the files are no one's to take any more.
    _reader->endReadAhead(_readAhead);
    _reader->reportSkipped();
    _skipped.report();
}

ScanKind XdgFileSystem::folderKind(const std::string& name) {
    return name.ends_with(".framework") ? ScanKind::Skip : ScanKind::Folder;
}

ScanKind XdgFileSystem::entryKind(const std::string& path, bool isLink, const struct stat& status) {
    // A linked entry elsewhere is an alias of an application listed where it really is.
    if (isLink && !_folders.contains(path)) return ScanKind::Skip;
    if (_folders.isShadowed(path)) {
        _reader->logSkipOnce(path, "is hidden by an entry of the same id in an earlier applications folder");
        return ScanKind::Skip;
    }
    std::shared_ptr<const DesktopEntry> entry = _reader->read(path, status);
    if (!entry->isApplication()) {
        _reader->logSkipOnce(path, entry->problem);
        return ScanKind::Skip;
    }
    // Kept from the status the scan took anyway: asking for the stamp costs no second look.
    // The scan asks right after each item, so the last one is all there is to keep.
    _lastStamp = {path, stampOf(status)};
    return ScanKind::Application;
}

std::optional<std::vector<std::string>> XdgFileSystem::listFolder(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // The order of the directory is the file system's accident; a sorted listing keeps
    // columns and tests the same from one scan to the next.
    std::sort(names.begin(), names.end());
    _folders.checkForChangesBeforeNextUse();
    readEntriesAhead(path, names);
    return names;
}

void XdgFileSystem::readEntriesAhead(const std::string& folder, const std::vector<std::string>& names) {
    // The scan asks for the kind of each listed item next, one after the other, and
    // parsing an entry costs several times reading it. Helpers parse the folder's entries
    // while the scan goes through the listing, so that its questions find most of them
    // parsed. Nothing but the reader is touched.
    std::vector<std::string> entries;
    for (const std::string& name : names) {
        if (isVisibleEntryName(name)) entries.push_back(folder + "/" + name);
    }
    // A rescan finds them read already; one that changed is read again when asked.
    _reader->readAhead(entries, _readAhead);
}

void XdgFileSystem::readAhead(const std::vector<std::string>& paths) {
    // A stored catalog is sorted by name before its first frame: one entry parsed after
    // the other would hold that frame up for every entry of the catalog.
    _reader->readAhead(paths, _readAhead);
}

std::optional<std::uint64_t> XdgFileSystem::fileNumber(const std::string& path) {
    // Asked of every record of a stored catalog at start-up, just after the read-ahead
    // looked at the same files.
    if (std::optional<DesktopEntryReader::Look> look = _reader->takeFileLook(path))
        return look->exists ? std::optional<std::uint64_t>(look->fileNumber) : std::nullopt;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_ino);
}

std::uint64_t XdgFileSystem::contentStamp(const std::string& path) {
    return path == _lastStamp.path ? _lastStamp.stamp : 0;
}

bool XdgFileSystem::exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool XdgFileSystem::isSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::string> XdgFileSystem::resolveSymbolicLink(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(xdg::expandTilde(path).c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

}  // namespace lumo
