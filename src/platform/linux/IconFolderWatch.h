#pragma once
// The icon folders watched while Lumo runs: each folder a theme searches, on its
// own (inotify does not recurse, and an index.theme names every folder its theme
// looks into). A folder that does not exist yet is looked out for from its
// nearest existing parent, and watched, its files reported, once it is made.
// Reports reach the handler from the GLib main context (Qt's main loop here),
// one per batch of events the kernel had queued.
// At most kMaximumWatches folders are held, lookouts included, the first asked
// for first: a folder past that is said once and left to a rescan.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/InotifyEvents.h"

namespace lumo {

struct IconFolderReport {
    std::set<std::string> folders;    // folders whose files changed, or that were made
    std::set<std::string> fileNames;  // files that appeared, changed or went, by name
    bool overflowed = false;          // events were lost: any icon may have changed
    bool empty() const { return folders.empty() && fileNames.empty() && !overflowed; }
};

class IconFolderWatch {
public:
    // Far more than a theme and its parents have folders on a desktop (Adwaita and
    // hicolor come to about 450 here), far fewer than the kernel allows a user.
    static constexpr std::size_t kMaximumWatches = 1024;
    using Handler = std::function<void(const IconFolderReport&)>;

    // Reports are dispatched by `context` (null: the default main context).
    explicit IconFolderWatch(GMainContext* context = nullptr);
    ~IconFolderWatch();
    IconFolderWatch(const IconFolderWatch&) = delete;
    IconFolderWatch& operator=(const IconFolderWatch&) = delete;

    // Watches `folders` (replacing an earlier set), in their order until the bound.
    bool start(const std::vector<std::string>& folders, Handler handler);
    void stop();
    bool isRunning() const { return _events.isOpen(); }

    // Descriptors held, lookouts included; and the icon folders among them.
    std::size_t watchCount() const { return _watches.size(); }
    std::size_t watchedFolderCount() const;

private:
    struct Watched {
        std::vector<std::string> paths;        // every path this descriptor was asked for
        std::vector<std::string> iconFolders;  // those of them whose files are icons
        std::vector<std::string> awaited;      // missing folders looked out for from here
    };
    void batchEnded();
    void handleEvent(int descriptor, std::uint32_t mask, const std::string& name, IconFolderReport& report);
    // Watches `folder` when it exists, else looks out for it from its nearest existing
    // parent; a folder found made is reported with its files when `report` is given.
    void follow(const std::string& folder, IconFolderReport* report);
    void watchIconFolder(const std::string& folder, IconFolderReport* report);
    void lookOutFor(const std::string& folder, IconFolderReport* report);
    // The descriptor of `path`, added when new; -1 when refused (gone, or past the bound).
    int watchPath(const std::string& path);
    // Folders made in a lookout: those awaited there that lie in `made` are followed again.
    void folderMade(int descriptor, const std::string& made, IconFolderReport& report);
    void forget(int descriptor);
    // Whether `path` is a folder, answered once per path while start() looks: a theme
    // names thousands of folders, most of them missing under the same few parents.
    bool exists(const std::string& path);

    InotifyEvents _events;
    IconFolderReport _batch;  // what the events read so far changed
    Handler _handler;
    std::map<int, Watched> _watches;
    std::map<std::string, int> _descriptors;  // by path
    bool _boundSaid = false;
    std::map<std::string, bool>* _seen = nullptr;  // while start() runs
};

}  // namespace lumo
