#pragma once
// Writes the icon cache's files one after the other on a thread of its own, so that
// the icon workers go on to the next icon instead of writing. Every file lands in the
// one cache folder, and renames into one folder wait for each other in the kernel:
// eight workers writing at once spent much of a first start waiting there, while the
// icons on screen were still to be decoded.
//
// Files are written in the order they were given; what is waiting is held in memory
// up to a bound, past which the caller writes the file itself. A file's bytes are made
// when it is written: what waits is what they are made from (for an icon, the pixels
// its record holds anyway), not a second copy of every icon on its way to the disk. A
// file given and not written yet is still found by `waiting`. The thread ends when nothing is left to
// write, and the writer finishes every file before it goes. Safe from any thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumo {

class IconCacheWriter {
public:
    // `write` puts the bytes in the file (atomically) and says whether it could.
    using Write = std::function<bool(const std::string& file, const std::string& bytes)>;
    // Called on the writer's thread for each file `write` failed on.
    using Failed = std::function<void(const std::string& file)>;
    // Makes a file's bytes; called on the writer's thread, or by `waiting`, any number of times.
    using Bytes = std::function<std::string()>;

    IconCacheWriter(Write write, Failed failed, std::size_t mostWaitingBytes);
    ~IconCacheWriter();
    IconCacheWriter(const IconCacheWriter&) = delete;
    IconCacheWriter& operator=(const IconCacheWriter&) = delete;

    // Takes the file to write later, its bytes `byteCount` long once made; false,
    // leaving both untouched, when the bytes waiting would pass the bound.
    bool give(std::string&& file, Bytes&& bytes, std::size_t byteCount);
    // The bytes last given for `file` that are not in it yet.
    std::optional<std::string> waiting(const std::string& file) const;
    // Returns once every file given so far is written.
    void finish();

private:
    struct File {
        std::string name;
        Bytes bytes;
        std::size_t byteCount;
    };
    void writeUntilEmpty();

    Write _write;
    Failed _failed;
    const std::size_t _mostWaitingBytes;
    mutable std::mutex _mutex;
    std::condition_variable _emptied;
    std::deque<File> _queue;
    std::size_t _waitingBytes = 0;
    bool _threadRuns = false;
    std::thread _thread;
};

}  // namespace lumo
