#include "platform/linux/DesktopEntry.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "support/Log.h"
#include "support/WorkerTeam.h"

namespace lumo {

namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

struct KeyFile {
    GKeyFile* file = g_key_file_new();
    ~KeyFile() { g_key_file_free(file); }
};

// Whether the entry's group holds `key`. Asked before reading a key that may be
// missing: reading a missing key makes GLib look up the translation of its error
// message (under three locks of the message catalogue) even when no error is wanted,
// and a localised key is looked for in every one of the user's languages.
bool hasKey(GKeyFile* file, const char* key) { return g_key_file_has_key(file, kGroup, key, nullptr) == TRUE; }

// The string value of `key`; false, with `out` untouched, when the key is missing
// or its value is not valid UTF-8.
bool readString(GKeyFile* file, const char* key, std::string& out) {
    if (!hasKey(file, key)) return false;
    gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
    if (!value) return false;
    out = value;
    g_free(value);
    return true;
}

// A string value, or empty when the key is missing or not valid UTF-8.
std::string stringValue(GKeyFile* file, const char* key) {
    std::string out;
    readString(file, key, out);
    return out;
}

// What g_key_file_get_locale_string gives: the value for the first of the user's
// languages (GLib's list) that has a valid one, else the plain value. Each
// translation is looked for before it is read (see hasKey).
std::string localisedValue(GKeyFile* file, const char* key) {
    std::string out;
    for (const gchar* const* language = g_get_language_names(); *language; ++language) {
        const std::string translated = std::string(key) + '[' + *language + ']';
        if (readString(file, translated.c_str(), out)) return out;
    }
    readString(file, key, out);
    return out;
}

bool booleanValue(GKeyFile* file, const char* key) {
    return hasKey(file, key) && g_key_file_get_boolean(file, kGroup, key, nullptr) == TRUE;
}

bool programExists(const std::string& program) {
    gchar* found = g_find_program_in_path(program.c_str());
    g_free(found);
    return found != nullptr;
}

// Reads at most `limit` + 1 bytes so that an oversized file is noticed without reading
// it all. `expected` is the size the file had: a read that comes back short of room for
// one byte more has met the end, which spares the call that would only say so.
bool readAll(int fd, std::int64_t expected, std::int64_t limit, std::string& out) {
    out.clear();
    std::size_t room = static_cast<std::size_t>(std::min(std::max<std::int64_t>(expected, 0), limit)) + 1;
    for (;;) {
        const std::size_t used = out.size();
        out.resize(used + room);
        const ssize_t n = ::read(fd, out.data() + used, room);
        if (n < 0) return false;
        out.resize(used + static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < room || static_cast<std::int64_t>(out.size()) > limit) return true;
        room = 65536;
    }
}

}  // namespace

std::shared_ptr<const DesktopEntry> DesktopEntryReader::problem(const char* text) {
    auto entry = std::make_shared<DesktopEntry>();
    entry->problem = text;
    return entry;
}

DesktopEntryReader::Stamp DesktopEntryReader::stampOf(const struct stat& info) {
    return Stamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                 static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                 static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}


// A read-ahead's entries: each is read once, by the helper or the caller of read()
// that takes it first; whoever comes second waits for it.
// The look each entry's reader took of its file is handed out once to read() and once
// to the file number, so that a record asked about twice after its start sees the
// file as it is then.
struct DesktopEntryReader::ReadAheadBatch {
    enum State : int { kFree, kTaken, kDone };
    enum Seen : unsigned char { kMissing, kNotRegular, kRegular };
    enum Handed : unsigned char { kEntryHanded = 1, kFileNumberHanded = 2 };
    const std::vector<std::string> paths;
    std::unordered_map<std::string_view, std::size_t> indexOf;  // views into `paths`, which never change
    std::vector<std::optional<Cached>> loaded;  // written by the taker, read once done
    std::vector<Seen> seen;                      // likewise
    std::vector<std::uint64_t> fileNumbers;      // likewise
    std::unique_ptr<std::atomic<int>[]> states;
    std::unique_ptr<std::atomic<unsigned char>[]> handed;

    explicit ReadAheadBatch(std::vector<std::string> entryPaths)
        : paths(std::move(entryPaths)),
          loaded(paths.size()),
          seen(paths.size(), kMissing),
          fileNumbers(paths.size(), 0),
          states(new std::atomic<int>[paths.size()]),
          handed(new std::atomic<unsigned char>[paths.size()]) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            indexOf.emplace(paths[i], i);
            states[i].store(kFree, std::memory_order_relaxed);
            handed[i].store(0, std::memory_order_relaxed);
        }
    }
    std::optional<std::size_t> indexOfPath(const std::string& path) const {
        auto found = indexOf.find(path);
        if (found == indexOf.end()) return std::nullopt;
        return found->second;
    }
    bool isDone(std::size_t i) const { return states[i].load(std::memory_order_acquire) == kDone; }
    // True for the first caller that asks for `what` of entry `i`.
    bool hand(std::size_t i, Handed what) {
        return (handed[i].fetch_or(what, std::memory_order_acq_rel) & what) == 0;
    }
    void readIfFree(std::size_t i) {
        int expected = kFree;
        if (!states[i].compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel)) return;
        struct stat status {};
        if (::stat(paths[i].c_str(), &status) == 0) {
            seen[i] = S_ISREG(status.st_mode) ? kRegular : kNotRegular;
            fileNumbers[i] = static_cast<std::uint64_t>(status.st_ino);
        }
        try {
            if (seen[i] == kRegular) loaded[i] = load(paths[i], status);
        } catch (const std::bad_alloc&) {
            // left unread: read() then reads it itself
        }
        states[i].store(kDone, std::memory_order_release);
    }
    const std::optional<Cached>& result(std::size_t i) {
        readIfFree(i);
        while (!isDone(i)) std::this_thread::yield();  // a helper is reading it: one entry's time
        return loaded[i];
    }
};

std::shared_ptr<const DesktopEntry> DesktopEntryReader::read(const std::string& path) {
    if (std::shared_ptr<const DesktopEntry> ahead = takeEntryLook(path)) return ahead;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return problem("cannot be read");
    return read(path, info);
}

std::shared_ptr<const DesktopEntry> DesktopEntryReader::read(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return problem("is not a regular file");
    std::shared_ptr<ReadAheadBatch> batch;
    {
        std::shared_lock lock(_mutex);
        auto hit = _cache.find(path);
        if (hit != _cache.end() && hit->second.stamp == stampOf(status)) return hit->second.entry;
        batch = _readAhead;
    }
    if (batch) {
        if (std::optional<std::size_t> ahead = batch->indexOfPath(path)) {
            batch->hand(*ahead, ReadAheadBatch::kEntryHanded);  // this status is newer than its look
            const std::optional<Cached>& loaded = batch->result(*ahead);
            if (loaded && loaded->stamp == stampOf(status)) return loaded->entry;
        }
    }
    std::optional<Cached> loaded = load(path, status);
    if (!loaded) return problem("cannot be read");
    std::lock_guard lock(_mutex);
    return (_cache[path] = std::move(*loaded)).entry;
}

std::shared_ptr<DesktopEntryReader::ReadAheadBatch> DesktopEntryReader::runningReadAhead() {
    std::shared_lock lock(_mutex);
    return _readAhead;
}

std::shared_ptr<const DesktopEntry> DesktopEntryReader::takeEntryLook(const std::string& path) {
    const std::shared_ptr<ReadAheadBatch> batch = runningReadAhead();
    if (!batch) return nullptr;
    const std::optional<std::size_t> ahead = batch->indexOfPath(path);
    if (!ahead || !batch->hand(*ahead, ReadAheadBatch::kEntryHanded)) return nullptr;
    const std::optional<Cached>& loaded = batch->result(*ahead);
    switch (batch->seen[*ahead]) {
        case ReadAheadBatch::kMissing: return problem("cannot be read");
        case ReadAheadBatch::kNotRegular: return problem("is not a regular file");
        case ReadAheadBatch::kRegular: break;
    }
    return loaded ? loaded->entry : nullptr;  // it could not be opened then: read() tries anew
}

std::optional<DesktopEntryReader::Look> DesktopEntryReader::takeFileLook(const std::string& path) {
    const std::shared_ptr<ReadAheadBatch> batch = runningReadAhead();
    if (!batch) return std::nullopt;
    const std::optional<std::size_t> ahead = batch->indexOfPath(path);
    // Not waited for: a look of its own costs the caller less than reading the entry. The
    // first ask uses the look up even then, so that no later ask gets the start's.
    if (!ahead || !batch->hand(*ahead, ReadAheadBatch::kFileNumberHanded) || !batch->isDone(*ahead))
        return std::nullopt;
    return Look{batch->seen[*ahead] != ReadAheadBatch::kMissing, batch->fileNumbers[*ahead]};
}

std::optional<DesktopEntryReader::Cached> DesktopEntryReader::load(const std::string& path, const struct stat& status) {
    // Non-blocking, so that a file swapped for a named pipe since its status was taken
    // cannot stall the scan: reading it then fails. A file changed in between is kept
    // with the older stamp, so it is read again next time.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const Stamp stamp = stampOf(status);
    Cached loaded{stamp, parse(fd, stamp)};
    ::close(fd);
    return loaded;
}

void DesktopEntryReader::readAhead(const std::vector<std::string>& paths, WorkerTeam& team) {
    constexpr std::size_t kEnoughToShare = 32;
    team.finish();
    std::shared_ptr<ReadAheadBatch> batch;
    {
        std::lock_guard lock(_mutex);
        keepReadAhead();
        std::vector<std::string> unknown = unknownPaths(paths);
        if (unknown.size() < kEnoughToShare) return;
        batch = _readAhead = std::make_shared<ReadAheadBatch>(std::move(unknown));
    }
    team.start(batch->paths.size(), [batch](std::size_t i) { batch->readIfFree(i); });
}

void DesktopEntryReader::endReadAhead(WorkerTeam& team) {
    team.finish();
    std::lock_guard lock(_mutex);
    keepReadAhead();
}

void DesktopEntryReader::keepReadAhead() {
    if (!_readAhead) return;
    const ReadAheadBatch& batch = *_readAhead;
    // An entry read since by read() itself (it had changed) is newer than the batch's.
    for (std::size_t i = 0; i < batch.paths.size(); ++i) {
        if (batch.isDone(i) && batch.loaded[i]) _cache.try_emplace(batch.paths[i], *batch.loaded[i]);
    }
    _readAhead.reset();
}

std::shared_ptr<const DesktopEntry> DesktopEntryReader::parse(int fd, const Stamp& stamp) {
    if (stamp.size > kMaximumFileSize) return problem("is larger than 1 MiB");
    std::string data;
    if (!readAll(fd, stamp.size, kMaximumFileSize, data)) return problem("cannot be read");
    if (static_cast<std::int64_t>(data.size()) > kMaximumFileSize) return problem("is larger than 1 MiB");

    KeyFile keys;
    if (!g_key_file_load_from_data(keys.file, data.data(), data.size(), G_KEY_FILE_NONE, nullptr))
        return problem("is not a desktop entry");
    if (!g_key_file_has_group(keys.file, kGroup)) return problem("has no Desktop Entry group");
    if (stringValue(keys.file, G_KEY_FILE_DESKTOP_KEY_TYPE) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION)
        return problem("is not of Type Application");
    auto entry = std::make_shared<DesktopEntry>();
    entry->name = localisedValue(keys.file, G_KEY_FILE_DESKTOP_KEY_NAME);
    if (entry->name.empty()) return problem("has no Name");
    // An entry kept out of the scan still has its name and icon: a running application
    // launched from it, or a favourite from before it was hidden, is shown with them.
    entry->iconReference = localisedValue(keys.file, G_KEY_FILE_DESKTOP_KEY_ICON);
    if (booleanValue(keys.file, G_KEY_FILE_DESKTOP_KEY_HIDDEN)) entry->problem = "is hidden";
    else if (booleanValue(keys.file, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY)) entry->problem = "is not to be displayed";
    else if (const std::string tryExec = stringValue(keys.file, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
             !tryExec.empty() && !programExists(tryExec))
        entry->problem = "names a TryExec program that is not installed";
    return entry;
}

std::vector<std::string> DesktopEntryReader::unknownPaths(const std::vector<std::string>& paths) const {
    std::vector<std::string> unknown;
    for (const std::string& path : paths) {
        if (!_cache.count(path)) unknown.push_back(path);
    }
    return unknown;
}

void DesktopEntryReader::logSkipOnce(const std::string& path, const std::string& problemText) {
    {
        std::lock_guard lock(_mutex);
        if (!_logged.insert(path + '\n' + problemText).second) return;
    }
    if (_skipped.add("Skipped %s desktop entries in all: each " + problemText + "."))
        logFormat("Skipping desktop entry %s: it %s.", path.c_str(), problemText.c_str());
}

}  // namespace lumo
