#pragma once
// The file-system questions of the folder scan.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

enum class ScanKind {
    Skip,         // invisible, not an application, a package that is not one, unreadable
    Application,  // an application item
    Folder,       // a plain folder to descend into
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // What the scan does with the item at `path`.
    virtual ScanKind scanKind(const std::string& path) = 0;
    // The names of a folder's items (not "." or ".."); nullopt when it cannot be listed.
    virtual std::optional<std::vector<std::string>> listFolder(const std::string& path) = 0;
    // A number identifying the item on its volume (the inode); nullopt when it does not
    // exist, so that one look tells both.
    virtual std::optional<std::uint64_t> fileNumber(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Whether the item is a symbolic link (an alias).
    virtual bool isSymbolicLink(const std::string& path) = 0;
    // The path a symbolic link resolves to, fully; nullopt when it is broken or loops.
    virtual std::optional<std::string> resolveSymbolicLink(const std::string& path) = 0;
    // What the scanKind just before saw of this application item's content: another value
    // later means the item was edited or replaced. 0 when nothing is known, which is so
    // for any item but the one the last scanKind took.
    virtual std::uint64_t contentStamp(const std::string&) { return 0; }
    // The catalog is about to ask about these application items (their names and icons,
    // through the desktop's other services): a file system that can read them in advance
    // starts that and returns at once. Main thread.
    virtual void readAhead(const std::vector<std::string>&) {}
    // The scan has been through every folder: what it passed over is said now, one
    // log line per kind of item, instead of one per item. Main thread.
    virtual void scanEnded() {}
};

}  // namespace lumo
