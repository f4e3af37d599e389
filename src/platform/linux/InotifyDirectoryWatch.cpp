#include "platform/linux/InotifyDirectoryWatch.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/linux/DesktopEntryName.h"
#include "platform/linux/FolderPaths.h"
#include "support/Log.h"

namespace lumo {

namespace {

constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

bool isFolderItem(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folders made inside a lookout: the missing root, or a folder on the way to it.
constexpr std::uint32_t kLookoutEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD;

}  // namespace

InotifyDirectoryWatch::InotifyDirectoryWatch(GMainContext* context) : _events(context) {}

InotifyDirectoryWatch::~InotifyDirectoryWatch() { stop(); }

bool InotifyDirectoryWatch::start(const std::vector<std::string>& folders, int depth, UpdateHandler handler) {
    stop();
    const bool opened = _events.open(
        [this](int descriptor, std::uint32_t mask, const std::string& name) { handleEvent(descriptor, mask, name, _batch); },
        [this] { batchEnded(); });
    if (!opened) {
        logFormat("The folder watch could not be started (inotify: %s).", g_strerror(errno));
        return false;
    }
    _depth = depth < 1 ? 1 : depth;
    _roots = folders;
    _handler = std::move(handler);
    watchMissingRoots(nullptr);
    return true;
}

void InotifyDirectoryWatch::stop() {
    _events.close();
    _batch = WatchUpdate{};
    _folders.clear();
    _descriptors.clear();
    _entries.clear();
    _lookouts.clear();
    _roots.clear();
    _handler = nullptr;
}

// Made when asked for from the entries the watch keeps anyway, rather than kept as a second
// list of every path (a megabyte and a half for 10,000 applications).
std::vector<WatchedItem> InotifyDirectoryWatch::currentItems() const {
    std::vector<WatchedItem> items;
    items.reserve(_entries.size());
    for (const std::string& entry : _entries) items.push_back(WatchedItem{entry, Value()});
    return items;
}

namespace {
// FNV-1a over every part, with a separator so that parts cannot run into each other.
struct StampHash {
    std::uint64_t value = 1469598103934665603ull;
    void add(std::string_view part) {
        for (unsigned char c : part) value = (value ^ c) * 1099511628211ull;
        value = (value ^ 0xff) * 1099511628211ull;
    }
    void add(std::int64_t number) { add(std::to_string(number)); }
};

// Each real folder once (by device and inode), as the scan lists it: no loop or fan of
// links makes the walk longer than the tree.
using SeenFolders = std::set<std::pair<dev_t, ino_t>>;

void addFolderToStamp(const std::string& path, int level, int depth, StampHash& hash, SeenFolders& seen) {
    struct stat own {};
    if (::stat(path.c_str(), &own) != 0 || !seen.insert({own.st_dev, own.st_ino}).second) return hash.add("seen");
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return hash.add("unlistable");
    std::vector<std::string> names;
    while (dirent* item = ::readdir(dir)) names.emplace_back(item->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());  // the listing's order is the file system's accident
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        const std::string child = path + "/" + name;
        struct stat info {};
        if (::stat(child.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            hash.add("folder " + name);
            if (level < depth) addFolderToStamp(child, level + 1, depth, hash, seen);
            hash.add("end");
        } else if (isVisibleEntryName(name)) {
            hash.add(name);
            for (std::int64_t part : {std::int64_t(info.st_ino), std::int64_t(info.st_size),
                                      std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec)})
                hash.add(part);
        }
    }
}
}  // namespace

std::string InotifyDirectoryWatch::scopeStamp(const std::vector<std::string>& folders, int depth) const {
    StampHash hash;
    SeenFolders seen;
    for (const std::string& folder : folders) {
        hash.add(folder);
        if (isFolder(folder)) addFolderToStamp(folder, 1, depth < 1 ? 1 : depth, hash, seen);
        else hash.add("missing");
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash.value));
    return text;
}

void InotifyDirectoryWatch::batchEnded() {
    WatchUpdate update = std::exchange(_batch, WatchUpdate{});
    if (update.overflowed) regather(update);
    const bool any = update.overflowed || !update.added.empty() || !update.removed.empty() || !update.changed.empty();
    // The handler may stop or restart the watch: hand it a copy of nothing of ours.
    if (any && _handler) {
        UpdateHandler handler = _handler;
        handler(update);
    }
}

void InotifyDirectoryWatch::handleEvent(int descriptor, std::uint32_t mask, const std::string& name,
                                        WatchUpdate& update) {
    if (mask & IN_Q_OVERFLOW) {
        update.overflowed = true;
        return;
    }
    if (_lookouts.count(descriptor)) {
        if ((mask & IN_ISDIR) && (mask & (IN_CREATE | IN_MOVED_TO))) watchMissingRoots(&update);
        else if (mask & IN_IGNORED) lookOutForMissingRoots();  // the parent itself went: look further up
    }
    auto folder = _folders.find(descriptor);
    if (folder == _folders.end()) return;
    if (mask & IN_IGNORED) {  // the folder itself went away
        const std::string gone = folder->second.path;  // forgetTree erases the record holding it
        forgetTree(gone, update);
        if (std::find(_roots.begin(), _roots.end(), gone) != _roots.end()) lookOutForMissingRoots();
        return;
    }
    if (name.empty()) return;
    const std::string path = folder->second.path + "/" + name;
    const int level = folder->second.level;

    if (mask & IN_ISDIR) {
        if (mask & (IN_CREATE | IN_MOVED_TO)) {
            if (level < _depth) watchTree(path, level + 1, &update);
        } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
            forgetTree(path, update);
        }
        return;
    }
    if (!isVisibleEntryName(name)) return;
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        if (_entries.insert(path).second) update.added.push_back(WatchedItem{path, Value()});
        else if (mask & IN_MOVED_TO) update.changed.push_back(WatchedItem{path, Value(), true});  // replaced in one step
    } else if (mask & (IN_DELETE | IN_MOVED_FROM)) {
        _entries.erase(path);
        update.removed.push_back(WatchedItem{path, Value()});
    } else if (mask & (IN_CLOSE_WRITE | IN_ATTRIB)) {
        if (_entries.insert(path).second) update.added.push_back(WatchedItem{path, Value()});
        else update.changed.push_back(WatchedItem{path, Value(), true});
    }
}

void InotifyDirectoryWatch::watchTree(const std::string& path, int level, WatchUpdate* update) {
    if (_descriptors.count(path)) return;
    const int descriptor = _events.addWatch(path, kFolderEvents);
    if (descriptor < 0) return;  // gone already, not a folder, or no more watches allowed
    // The same folder reached again (a link back up the tree) already has this descriptor.
    if (_folders.count(descriptor)) return;
    _folders[descriptor] = Folder{path, level};
    _descriptors[path] = descriptor;

    DIR* dir = ::opendir(path.c_str());
    if (!dir) return;
    std::vector<std::string> subfolders;
    while (dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        const std::string child = path + "/" + name;
        if (isVisibleEntryName(name)) {
            if (_entries.insert(child).second && update) update->added.push_back(WatchedItem{child, Value()});
        } else if (level < _depth && name[0] != '.' && isFolderItem(child, item->d_type)) {
            subfolders.push_back(child);
        }
    }
    ::closedir(dir);
    for (const std::string& sub : subfolders) watchTree(sub, level + 1, update);
}

void InotifyDirectoryWatch::watchMissingRoots(WatchUpdate* update) {
    // `mkdir -p` makes the folders on the way faster than a lookout moves down to them:
    // after each move, look again whether a missing root exists by now.
    for (;;) {
        for (const std::string& root : _roots)
            if (!_descriptors.count(root)) watchTree(root, 1, update);
        lookOutForMissingRoots();
        const bool madeMeanwhile = std::any_of(_roots.begin(), _roots.end(), [this](const std::string& root) {
            return !_descriptors.count(root) && isFolder(root);
        });
        if (!madeMeanwhile) return;
    }
}

void InotifyDirectoryWatch::lookOutForMissingRoots() {
    // A lookout on a folder that is watched anyway shares its descriptor: that one stays.
    for (const auto& [descriptor, parent] : _lookouts)
        if (!_folders.count(descriptor)) _events.removeWatch(descriptor);
    _lookouts.clear();
    for (const std::string& root : _roots) {
        if (_descriptors.count(root)) continue;
        const std::string parent = nearestExistingParent(root);
        const int descriptor = parent.empty() ? -1 : _events.addWatch(parent, kLookoutEvents);
        if (descriptor >= 0) _lookouts[descriptor] = parent;
    }
}

void InotifyDirectoryWatch::forgetTree(const std::string& path, WatchUpdate& update) {
    for (auto it = _descriptors.begin(); it != _descriptors.end();) {
        if (!isInside(it->first, path)) {
            ++it;
            continue;
        }
        _events.removeWatch(it->second);
        _folders.erase(it->second);
        it = _descriptors.erase(it);
    }
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!isInside(*it, path)) {
            ++it;
            continue;
        }
        update.removed.push_back(WatchedItem{*it, Value()});
        it = _entries.erase(it);
    }
}

void InotifyDirectoryWatch::regather(WatchUpdate& update) {
    // Events were lost: walk the scope afresh and tell what differs from what was known.
    // Adding a watch again answers the descriptor the folder already has.
    const std::set<std::string> before = std::move(_entries);
    const std::map<int, Folder> oldFolders = std::move(_folders);
    _entries.clear();
    _folders.clear();
    _descriptors.clear();
    watchMissingRoots(nullptr);
    for (const std::string& entry : _entries) {
        if (!before.count(entry)) update.added.push_back(WatchedItem{entry, Value()});
    }
    for (const std::string& entry : before) {
        if (!_entries.count(entry)) update.removed.push_back(WatchedItem{entry, Value()});
    }
    for (const auto& [descriptor, folder] : oldFolders) {
        if (!_folders.count(descriptor)) _events.removeWatch(descriptor);
    }
}

}  // namespace lumo
