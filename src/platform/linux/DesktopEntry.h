#pragma once
// What Lumo reads from one freedesktop desktop entry file, and a reader that
// keeps each parsed file until it changes on disk. The scan, the bundle
// information and the icon provider all ask the same reader, so a folder scan
// followed by a burst of icon loads parses every entry once.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <sys/stat.h>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/SkipTally.h"

namespace lumo {

class WorkerTeam;

struct DesktopEntry {
    // Empty when the file is a usable application entry; otherwise the fixed text of
    // why the scan passes it by ("is hidden", "has no Name", ...).
    std::string problem;
    // Both also set for an application entry the scan passes by (hidden, NoDisplay).
    std::string name;           // localised for the user's languages
    std::string iconReference;  // an icon theme name or an absolute path; empty when none
    bool isApplication() const { return problem.empty(); }
};

class DesktopEntryReader {
public:
    // Entries larger than this are not desktop entries anyone wrote by hand or tool.
    static constexpr std::int64_t kMaximumFileSize = 1 << 20;

    // The entry at `path` (a link is followed). Never null. Safe from any thread.
    // The first read of an entry that the running read-ahead has looked at takes that
    // look instead of a fresh one: the catalog asks for every entry right after it
    // started the read-ahead, and a second status of each file on the main thread
    // cost a start-up of thousands as much as parsing them did.
    std::shared_ptr<const DesktopEntry> read(const std::string& path);
    // The same, for a caller that has just taken the file's status (following links):
    // an unchanged entry is then answered without touching the file again.
    std::shared_ptr<const DesktopEntry> read(const std::string& path, const struct stat& status);

    // Starts reading those of `paths` never read so far on the helpers of `team`, and
    // returns at once: read() then takes an entry from them (it reads it itself when no
    // helper has taken it yet, and waits for the one that has). The next call first
    // finishes the read-ahead before it and keeps what that read. A handful of entries
    // is left to read(): waking the team would cost more. The cache's lock is taken once
    // per read-ahead, not once per entry: threads that queue for it wake each other.
    // Called from one thread only (the scan's), with one team.
    void readAhead(const std::vector<std::string>& paths, WorkerTeam& team);
    // Ends the running read-ahead (its helpers on `team` finished) and keeps what it
    // read: what it looked at is no longer handed out. Same thread as readAhead().
    void endReadAhead(WorkerTeam& team);

    // What the running read-ahead saw of the file at `path`, once: the second ask, an
    // entry it has not finished yet, or one it never looked at give nothing (the caller
    // then looks itself). For the file number the catalog asks of every record once its
    // entries have been read.
    struct Look {
        bool exists = false;
        std::uint64_t fileNumber = 0;
    };
    std::optional<Look> takeFileLook(const std::string& path);

    // Counts an entry passed by, once per path and problem; the first of each problem
    // since the last report is written out ("Skipping desktop entry PATH: it PROBLEM.").
    void logSkipOnce(const std::string& path, const std::string& problem);
    // One line per problem for the entries counted since the last report.
    void reportSkipped() { _skipped.report(); }

private:
    struct Stamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Cached {
        Stamp stamp;
        std::shared_ptr<const DesktopEntry> entry;
    };
    static Stamp stampOf(const struct stat& status);
    // The entry at `path`, whose status was just taken; nothing when it cannot be opened.
    static std::optional<Cached> load(const std::string& path, const struct stat& status);
    // The entries of one read-ahead while it runs (DesktopEntry.cpp).
    struct ReadAheadBatch;
    // The running read-ahead's result for `path` if its look at the file is still to
    // hand out; null otherwise, and when it could not read the entry.
    std::shared_ptr<const DesktopEntry> takeEntryLook(const std::string& path);
    std::shared_ptr<ReadAheadBatch> runningReadAhead();
    // Both called with the lock held. Puts what the last read-ahead has read into the cache.
    void keepReadAhead();
    // The paths of `paths` that the cache does not hold.
    std::vector<std::string> unknownPaths(const std::vector<std::string>& paths) const;
    static std::shared_ptr<const DesktopEntry> parse(int fd, const Stamp& stamp);
    static std::shared_ptr<const DesktopEntry> problem(const char* text);

    std::shared_mutex _mutex;  // shared while the cache is only read: the icon workers read at once
    std::unordered_map<std::string, Cached> _cache;
    std::set<std::string> _logged;
    SkipTally _skipped;
    std::shared_ptr<ReadAheadBatch> _readAhead;  // the last one, until the next or the scan's end
};

}  // namespace lumo
