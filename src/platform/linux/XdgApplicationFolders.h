#pragma once
// The XDG applications folders in precedence order, and the desktop file ids of
// the entries inside them: "sub/dir/x.desktop" below a folder has the id
// "sub-dir-x.desktop", and an entry of an earlier folder hides every later
// entry of the same id, as the desktop itself does.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumo {

class XdgApplicationFolders {
public:
    // The folders of the environment as they are now ($XDG_DATA_HOME, $XDG_DATA_DIRS).
    XdgApplicationFolders();
    explicit XdgApplicationFolders(const std::vector<std::string>& folders);

    const std::vector<std::string>& folders() const { return _folders; }

    // The id of the entry at `path` when it lies inside one of the folders.
    std::optional<std::string> desktopFileId(const std::string& path) const;
    // The id when it has one, else the file name (an entry outside the folders).
    std::string identifierForEntry(const std::string& path) const;
    // Whether an earlier folder holds an entry of the same id.
    bool isShadowed(const std::string& path) const;
    // The entry the desktop uses for `id`: the first folder's that holds one.
    std::optional<std::string> pathForDesktopFileId(const std::string& id) const;
    // Every desktop file id the folders hold ("kde-editor.desktop" for kde/editor.desktop),
    // each once, in the folders' order (sorted within a folder): an id found again in a
    // later folder is the same application, hidden by the earlier one. Read from the disk.
    std::vector<std::string> desktopFileIds() const;
    // The folders' id indexes are trusted from one call of this to the next, so that the
    // entries of one folder listing cost no look at the other folders each. The scan
    // calls it whenever it lists a folder.
    void checkForChangesBeforeNextUse();
    // Whether `path` lies inside one of the folders.
    bool contains(const std::string& path) const { return folderIndex(path, nullptr) >= 0; }

private:
    // Index of the folder holding `path` (the deepest such), -1 when none; sets the
    // part of the path below it.
    int folderIndex(const std::string& path, std::string* relative) const;

    // The ids a folder holds, so that a scan asks the disk once per folder and not once
    // per entry; rebuilt when one of the folders it lists has changed.
    struct IdIndex {
        bool built = false;
        // A folder changed moments before it was indexed may change again within the same
        // tick of the file system's clock, unseen by its time: such an index is rebuilt.
        bool racy = false;
        std::vector<std::pair<std::string, std::int64_t>> listed;  // folder, modification time
        std::unordered_set<std::string> ids;
    };
    struct Indexes {
        std::mutex mutex;
        bool mayHaveChanged = true;
        std::vector<IdIndex> byFolder;
    };
    bool holdsId(std::size_t folder, const std::string& id) const;
    void indexFolder(const std::string& path, const std::string& prefix, int depth, IdIndex& index) const;

    std::vector<std::string> _folders;   // as the environment names them
    std::vector<std::string> _resolved;  // with links resolved, to match scanned paths
    std::shared_ptr<Indexes> _indexes;   // shared by copies: the disk is the same
};

}  // namespace lumo
