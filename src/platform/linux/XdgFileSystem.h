#pragma once
// The folder scan's questions answered for the Linux desktop: an application is
// a desktop entry the desktop would show, a plain folder is a folder, a name
// starting with "." is invisible, and a link counts only as a folder (or as an
// entry where the desktop itself lists linked entries: its applications folders,
// which is how Flatpak exports its applications).

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/FileSystem.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "support/SkipTally.h"
#include "support/WorkerTeam.h"

namespace lumo {

class XdgFileSystem : public FileSystem {
public:
    XdgFileSystem(std::shared_ptr<DesktopEntryReader> reader, XdgApplicationFolders folders);
    XdgFileSystem();  // a reader of its own and the folders of the environment

    ScanKind scanKind(const std::string& path) override;
    std::optional<std::vector<std::string>> listFolder(const std::string& path) override;
    std::optional<std::uint64_t> fileNumber(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool isSymbolicLink(const std::string& path) override;
    std::optional<std::string> resolveSymbolicLink(const std::string& path) override;
    std::uint64_t contentStamp(const std::string& path) override;
    void readAhead(const std::vector<std::string>& paths) override;
    void scanEnded() override;

    const std::shared_ptr<DesktopEntryReader>& reader() const { return _reader; }
    const XdgApplicationFolders& applicationFolders() const { return _folders; }

    // Threads that parse a listed folder's entries ahead of the scan's questions
    // (the scanning thread and helpers kept from one folder to the next).
    static constexpr std::size_t kReadAheadThreads = 8;

private:
    // Counts an item the scan passes over for good (`what` it is, among `kinds`), once
    // per path; the first of its kind since the last report is said with its path.
    void skipOnce(const std::string& path, const std::string& what, const std::string& kinds);
    void readEntriesAhead(const std::string& folder, const std::vector<std::string>& names);
    ScanKind entryKind(const std::string& path, bool isLink, const struct stat& status);
    ScanKind folderKind(const std::string& name);

    std::shared_ptr<DesktopEntryReader> _reader;
    SkipTally _skipped;
    std::set<std::string> _skippedPaths;
    XdgApplicationFolders _folders;
    WorkerTeam _readAhead{kReadAheadThreads};
    struct ItemStamp {
        std::string path;
        std::uint64_t stamp = 0;
    };
    ItemStamp _lastStamp;  // of the application item the last scanKind took
};

}  // namespace lumo
