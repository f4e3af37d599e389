#pragma once
// The live watch on Linux: one inotify watch per folder of the scope, down to the
// recursion depth, read from the GLib main context (Qt's main loop here), so
// reports reach the handler on the main thread. inotify does not recurse:
// folders that appear are watched (and their entries reported) as they come, and
// a lost-events overflow re-gathers the tree and says so. A folder of the scope
// that does not exist (yet) is looked out for from its nearest existing parent,
// and watched, its entries reported, once it is made.

#include <glib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DirectoryWatch.h"
#include "platform/linux/InotifyEvents.h"

namespace lumo {

class InotifyDirectoryWatch : public DirectoryWatch {
public:
    // Reports are dispatched by `context` (null: the default main context).
    explicit InotifyDirectoryWatch(GMainContext* context = nullptr);
    ~InotifyDirectoryWatch() override;
    InotifyDirectoryWatch(const InotifyDirectoryWatch&) = delete;
    InotifyDirectoryWatch& operator=(const InotifyDirectoryWatch&) = delete;

    // `depth` counts levels as the folder scan does: each folder itself is level 1.
    bool start(const std::vector<std::string>& folders, int depth, UpdateHandler handler) override;
    void stop() override;
    bool isRunning() const override { return _events.isOpen(); }
    std::vector<WatchedItem> currentItems() const override;
    std::string scopeStamp(const std::vector<std::string>& folders, int depth) const override;

    std::size_t watchedFolderCount() const { return _folders.size(); }

private:
    struct Folder {
        std::string path;
        int level = 1;
    };
    // After a batch of events: what it changed goes to the handler at once.
    void batchEnded();
    void handleEvent(int descriptor, std::uint32_t mask, const std::string& name, WatchUpdate& update);
    // Watches `path` and the folders below it within the depth; entries met are
    // remembered and, when `update` is given, reported as added.
    void watchTree(const std::string& path, int level, WatchUpdate* update);
    // Drops the watches at and below `path`, reporting the entries they held as removed.
    void forgetTree(const std::string& path, WatchUpdate& update);
    void regather(WatchUpdate& update);
    // Watches the roots that exist now and looks out for the others from their nearest
    // existing parent folder.
    void watchMissingRoots(WatchUpdate* update);
    void lookOutForMissingRoots();

    InotifyEvents _events;
    WatchUpdate _batch;  // what the events read so far changed
    int _depth = 1;
    std::vector<std::string> _roots;
    UpdateHandler _handler;
    std::map<int, Folder> _folders;       // by watch descriptor
    std::map<std::string, int> _descriptors;  // by folder path
    std::set<std::string> _entries;       // desktop entries inside the watched folders
    std::map<int, std::string> _lookouts;  // parents of missing roots, by watch descriptor
};

}  // namespace lumo
