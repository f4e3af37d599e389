#pragma once
// A few threads kept for short bursts of parallel work that come one after another
// (the folder scan parses each folder's entries, a millisecond apiece, a hundred
// folders in a row). Starting and ending threads for every burst costs more than
// the burst saves on some machines: an ending thread hands its stack back to the
// system, which stops every processor of the process to flush its address cache.
// The team's helpers start with a burst, look for the next one a little before
// they sleep, and end when no burst has come for a while (or with the team), so
// that a launcher between two scans keeps no idle threads and their memory. They
// run at background priority: while they look for the next burst they never take
// a processor from the thread that posts it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

class WorkerTeam {
public:
    using Work = std::function<void(std::size_t)>;

    // `threads` counts the caller of forEach, and is held to the processors there are:
    // a team of 1 runs everything on the caller. Helpers idle for `idleTime` end.
    explicit WorkerTeam(std::size_t threads, std::chrono::milliseconds idleTime = std::chrono::seconds(2));
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    // Runs work(0) .. work(count - 1) on the caller and the helpers, each index once,
    // and returns when every one has run. One caller at a time. When work throws, the
    // indices not yet taken are not run, and the first exception is thrown here once
    // every helper is done with the burst.
    void forEach(std::size_t count, const Work& work);

    // The same in two halves: start posts the burst to the helpers and returns at once
    // (after finishing a burst still running); finish has the caller run the indices
    // not taken yet and returns when every one has run. Between the two the caller is
    // free; work must then be safe to call with any index at any time, and finish is
    // called from the same thread. A team of one runs the whole burst in start.
    void start(std::size_t count, Work work);
    void finish();

    std::size_t threadCount() const { return _helperCount + 1; }
    // Helpers running now (none before the first burst and after an idle time).
    std::size_t liveHelperCount() const;

private:
    void startHelpersIfNoneLive();
    void helperLoop();
    bool waitForBurst(std::unique_lock<std::mutex>& lock, std::uint64_t seen);
    void waitForHelpersToLeave(std::unique_lock<std::mutex>& lock);
    void runShare(const Work& work, std::size_t count);

    const std::size_t _helperCount;
    const std::chrono::milliseconds _idleTime;
    mutable std::mutex _mutex;
    std::condition_variable _burstPosted, _helpersLeft;
    // The burst being run; empty between bursts. Helpers take it under the lock only.
    Work _work;
    std::size_t _count = 0;
    std::atomic<std::size_t> _next{0};
    std::atomic<std::uint64_t> _burst{0};  // counts the bursts posted
    // Changed under the lock; read without it while the caller waits for the last helper.
    std::atomic<std::size_t> _helpersInBurst{0};
    std::exception_ptr _failure;  // the burst's first exception
    std::size_t _liveHelpers = 0;
    bool _ending = false;
    std::vector<std::thread> _helpers;  // live ones, and ended ones not joined yet
};

}  // namespace lumo
