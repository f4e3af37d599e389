#pragma once
// The live query: watches the scope folders and reports application items
// that were added, removed or changed. Reports arrive on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "support/Value.h"

namespace lumo {

struct WatchedItem {
    std::string path;
    Value lastUsedDate;  // a Date where the desktop keeps one, else null
    // The item itself was edited or replaced (the only change a Linux watch reports;
    // a desktop that keeps last-used dates reports their change without it).
    bool contentChanged = false;
};

struct WatchUpdate {
    std::vector<WatchedItem> added;
    std::vector<WatchedItem> removed;
    std::vector<WatchedItem> changed;
    bool overflowed = false;  // events were lost: everything may have changed
};

class DirectoryWatch {
public:
    using UpdateHandler = std::function<void(const WatchUpdate&)>;
    virtual ~DirectoryWatch() = default;

    // Watches `folders` down to `depth` levels, each folder itself being level 1 as the
    // folder scan counts; replaces an earlier scope.
    virtual bool start(const std::vector<std::string>& folders, int depth, UpdateHandler handler) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // The items the watch holds now: right after start, its first gathering.
    virtual std::vector<WatchedItem> currentItems() const = 0;
    // A digest of what `folders` hold down to `depth` now (folders, items, their sizes and
    // times): another digest later means something changed in between, Lumo running or
    // not. Empty when the desktop cannot tell. Callable from any thread; touches no state.
    virtual std::string scopeStamp(const std::vector<std::string>&, int) const { return {}; }
};

}  // namespace lumo
