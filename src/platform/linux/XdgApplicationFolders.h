#pragma once
// The XDG applications folders in precedence order, and the desktop file ids of
// the entries inside them: "sub/dir/x.desktop" below a folder has the id
// "sub-dir-x.desktop", and an entry of an earlier folder hides every later
// entry of the same id, as the desktop itself does.

#include <optional>
#include <string>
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
    // Whether `path` lies inside one of the folders.
    bool contains(const std::string& path) const { return folderIndex(path, nullptr) >= 0; }

private:
    // Index of the folder holding `path` (the deepest such), -1 when none; sets the
    // part of the path below it.
    int folderIndex(const std::string& path, std::string* relative) const;

    std::vector<std::string> _folders;   // as the environment names them
    std::vector<std::string> _resolved;  // with links resolved, to match scanned paths
};

}  // namespace lumo
