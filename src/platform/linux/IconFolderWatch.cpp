#include "platform/linux/IconFolderWatch.h"

#include <dirent.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/linux/FolderPaths.h"
#include "support/Log.h"

namespace lumo {

namespace {

// One mask for icon folders and lookouts alike: a descriptor may be both, and
// inotify keeps one mask per folder. A lookout's file events are passed over.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

void addNamesIn(const std::string& folder, std::set<std::string>& names) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* item = ::readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        ::closedir(dir);
    }
}

// The folder right below `parent` on the way to `folder`.
std::string nextStep(const std::string& parent, const std::string& folder) {
    const std::size_t from = parent == "/" ? 1 : parent.size() + 1;
    const std::size_t slash = folder.find('/', from);
    return slash == std::string::npos ? folder : folder.substr(0, slash);
}

void addUnique(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

IconFolderWatch::IconFolderWatch(GMainContext* context) : _events(context) {}

IconFolderWatch::~IconFolderWatch() { stop(); }

bool IconFolderWatch::start(const std::vector<std::string>& folders, Handler handler) {
    stop();
    const bool opened = _events.open(
        [this](int descriptor, std::uint32_t mask, const std::string& name) { handleEvent(descriptor, mask, name, _batch); },
        [this] { batchEnded(); });
    if (!opened) {
        logFormat("The icon folders cannot be watched (inotify: %s): new icons show after a rescan.",
                  g_strerror(errno));
        return false;
    }
    _handler = std::move(handler);
    std::map<std::string, bool> seen;
    _seen = &seen;
    for (const std::string& folder : folders) follow(folder, nullptr);
    _seen = nullptr;
    return true;
}

void IconFolderWatch::stop() {
    _events.close();  // takes every watch with it
    _batch = IconFolderReport{};
    _watches.clear();
    _descriptors.clear();
    _handler = nullptr;
}

std::size_t IconFolderWatch::watchedFolderCount() const {
    std::size_t count = 0;
    for (const auto& [descriptor, watched] : _watches) count += watched.iconFolders.empty() ? 0 : 1;
    return count;
}

bool IconFolderWatch::exists(const std::string& path) {
    if (!_seen) return isFolder(path);
    const auto [known, added] = _seen->try_emplace(path, false);
    if (added) known->second = isFolder(path);
    return known->second;
}

void IconFolderWatch::follow(const std::string& folder, IconFolderReport* report) {
    if (exists(folder)) watchIconFolder(folder, report);
    else lookOutFor(folder, report);
}

void IconFolderWatch::watchIconFolder(const std::string& folder, IconFolderReport* report) {
    const int descriptor = watchPath(folder);
    if (descriptor < 0) return;
    addUnique(_watches[descriptor].iconFolders, folder);
    if (!report) return;
    // Made with its files already inside (a copied or unpacked tree): they are news too.
    report->folders.insert(folder);
    addNamesIn(folder, report->fileNames);
}

void IconFolderWatch::lookOutFor(const std::string& folder, IconFolderReport* report) {
    const std::string parent = nearestExistingParent(folder, [this](const std::string& path) { return exists(path); });
    if (parent.empty()) return;
    const int descriptor = watchPath(parent);
    if (descriptor < 0) return;
    // `mkdir -p` makes the folders on the way faster than a lookout moves down to
    // them: the step below the lookout may exist by now, its event gone before the watch.
    if (isFolder(nextStep(parent, folder))) {
        if (_watches[descriptor].paths.size() == 1 && _watches[descriptor].iconFolders.empty() &&
            _watches[descriptor].awaited.empty())
            forget(descriptor);
        if (_seen) _seen->clear();  // what start() saw missing may be there now
        follow(folder, report);
        return;
    }
    addUnique(_watches[descriptor].awaited, folder);
}

int IconFolderWatch::watchPath(const std::string& path) {
    if (auto known = _descriptors.find(path); known != _descriptors.end()) return known->second;
    if (_watches.size() >= kMaximumWatches) {
        if (!_boundSaid)
            logFormat("Lumo watches at most %zu icon folders; icons added under %s and further ones show after a "
                      "rescan.",
                      kMaximumWatches, path.c_str());
        _boundSaid = true;
        return -1;
    }
    const int descriptor = _events.addWatch(path, kEvents);
    if (descriptor < 0) return -1;  // gone already, or no more watches allowed
    // A second path to the same folder (a link) shares its descriptor.
    addUnique(_watches[descriptor].paths, path);
    _descriptors[path] = descriptor;
    return descriptor;
}

void IconFolderWatch::forget(int descriptor) {
    auto found = _watches.find(descriptor);
    if (found == _watches.end()) return;
    for (const std::string& path : found->second.paths) _descriptors.erase(path);
    _watches.erase(found);
    _events.removeWatch(descriptor);
}

void IconFolderWatch::batchEnded() {
    IconFolderReport report = std::exchange(_batch, IconFolderReport{});
    // The handler may stop or restart the watch: it gets a copy of nothing of ours.
    if (!report.empty() && _handler) {
        Handler handler = _handler;
        handler(report);
    }
}

void IconFolderWatch::handleEvent(int descriptor, std::uint32_t mask, const std::string& name,
                                  IconFolderReport& report) {
    if (mask & IN_Q_OVERFLOW) {
        report.overflowed = true;
        return;
    }
    auto found = _watches.find(descriptor);
    if (found == _watches.end()) return;
    if (mask & IN_MOVE_SELF) {
        _events.removeWatch(descriptor);  // it now stands elsewhere: its IN_IGNORED follows
        return;
    }
    if (mask & IN_IGNORED) {  // the folder itself went: what was watched there is looked out for
        const Watched gone = std::move(found->second);
        forget(descriptor);
        for (const std::string& folder : gone.iconFolders) {
            report.folders.insert(folder);
            follow(folder, &report);
        }
        for (const std::string& folder : gone.awaited) follow(folder, &report);
        return;
    }
    if (name.empty()) return;
    if (mask & IN_ISDIR) {
        // Only the folders a theme names are searched, never what lies below them.
        if (mask & (IN_CREATE | IN_MOVED_TO)) folderMade(descriptor, found->second.paths.front() + "/" + name, report);
        return;
    }
    if (found->second.iconFolders.empty()) return;
    for (const std::string& folder : found->second.iconFolders) report.folders.insert(folder);
    report.fileNames.insert(name);
}

void IconFolderWatch::folderMade(int descriptor, const std::string& made, IconFolderReport& report) {
    Watched& watched = _watches[descriptor];
    std::vector<std::string> reached;
    std::erase_if(watched.awaited, [&](const std::string& folder) {
        if (!isInside(folder, made)) return false;
        reached.push_back(folder);
        return true;
    });
    if (reached.empty()) return;
    if (watched.awaited.empty() && watched.iconFolders.empty()) forget(descriptor);
    for (const std::string& folder : reached) follow(folder, &report);
}

}  // namespace lumo
