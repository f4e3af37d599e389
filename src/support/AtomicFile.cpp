#include "support/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumo {

std::optional<std::string> readWholeFile(const std::string& path) {
    // Read straight into the string, sized from the file's status: the stored catalog
    // and every cached icon come through here, and a stream copied through a string
    // stream cost several copies of each. Non-blocking, so that a named pipe put in a
    // file's place reads as empty instead of stalling the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::string bytes;
    bool ok = ::fstat(fd, &status) == 0;
    const bool regular = ok && S_ISREG(status.st_mode);
    std::size_t room = regular ? static_cast<std::size_t>(status.st_size) + 1 : 65536;
    while (ok) {
        const std::size_t used = bytes.size();
        bytes.resize(used + room);
        const ssize_t n = ::read(fd, bytes.data() + used, room);
        if (n < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        ok = n >= 0;
        bytes.resize(used + (n > 0 ? static_cast<std::size_t>(n) : 0));
        // The end. A regular file that gives less than was asked for has no more; one that
        // grew meanwhile fills the room and is read on to its end.
        if (n <= 0 || (regular && static_cast<std::size_t>(n) < room)) break;
        room = 65536;
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

namespace {
constexpr const char* kTemporarySuffix = ".tmp.XXXXXX";

// True when `name` is `base` followed by a temporary suffix as mkstemp fills it in.
bool isTemporaryNameOf(const std::string& name, const std::string& base) {
    const std::string suffix = kTemporarySuffix;
    const std::size_t stem = base.size() + suffix.size() - 6;
    if (name.size() != base.size() + suffix.size() || name.compare(0, stem, base + ".tmp.") != 0) return false;
    for (std::size_t i = stem; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes, WriteDurability durability) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    std::string tmpl = path + kTemporarySuffix;
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && (durability == WriteDurability::Unsynced || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

int removeLeftoverTemporaryFiles(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string base = target.filename().string();
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    int removed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!isTemporaryNameOf(entry.path().filename().string(), base)) continue;
        std::error_code kind;
        if (!entry.is_regular_file(kind) || entry.is_symlink(kind)) continue;
        if (fs::remove(entry.path(), kind)) ++removed;
    }
    return removed;
}

}  // namespace lumo
