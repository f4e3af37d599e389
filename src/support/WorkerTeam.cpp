#include "support/WorkerTeam.h"

#include <algorithm>
#include <utility>

#include "support/AskBriefly.h"
#include "support/ThreadPriority.h"

namespace lumo {

namespace {

// How long a helper keeps looking for the next burst before it sleeps: a little
// more than the scan takes between two folders. Waking a sleeping thread costs a
// good part of a millisecond on some virtual machines.
constexpr auto kLookForNextBurst = std::chrono::milliseconds(3);
// How long the caller looks for the last helper to finish before it sleeps: what is
// left of a burst when the caller runs out of indices is a few items at most.
constexpr auto kLookForLastHelper = std::chrono::microseconds(500);

std::size_t helpersFor(std::size_t threads) {
    const std::size_t processors = std::thread::hardware_concurrency();
    if (processors > 0) threads = std::min(threads, processors);
    return threads > 1 ? threads - 1 : 0;
}

void joinAll(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

WorkerTeam::WorkerTeam(std::size_t threads, std::chrono::milliseconds idleTime)
    : _helperCount(helpersFor(threads)), _idleTime(idleTime) {}

WorkerTeam::~WorkerTeam() {
    {
        // A burst still running is left to the helpers that run it; untaken indices stay untaken.
        std::lock_guard lock(_mutex);
        _ending = true;
    }
    _burstPosted.notify_all();
    joinAll(_helpers);
}

std::size_t WorkerTeam::liveHelperCount() const {
    std::lock_guard lock(_mutex);
    return _liveHelpers;
}

void WorkerTeam::startHelpersIfNoneLive() {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(_mutex);
        // While some live, a burst runs on them and the caller; the next one after
        // the last has ended brings back a whole team.
        if (_liveHelpers > 0) return;
        ended.swap(_helpers);
        for (std::size_t i = 0; i < _helperCount; ++i) _helpers.emplace_back([this] { helperLoop(); });
        _liveHelpers = _helperCount;
    }
    joinAll(ended);  // they have left their loop: only their return is waited for
}

void WorkerTeam::forEach(std::size_t count, const Work& work) {
    start(count, work);
    finish();
}

void WorkerTeam::start(std::size_t count, Work work) {
    finish();
    if (count == 0) return;
    if (_helperCount == 0 || count == 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    startHelpersIfNoneLive();
    {
        std::lock_guard lock(_mutex);
        _work = std::move(work);
        _count = count;
        _next = 0;
        _burst.fetch_add(1, std::memory_order_release);
    }
    _burstPosted.notify_all();
}

void WorkerTeam::finish() {
    std::unique_lock lock(_mutex);
    if (!_work) return;
    lock.unlock();
    runShare(_work, _count);
    lock.lock();
    waitForHelpersToLeave(lock);
    _count = 0;
    const Work done = std::exchange(_work, nullptr);  // released outside the lock
    const std::exception_ptr failure = std::exchange(_failure, nullptr);
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

// Every index has been taken; a helper still running one is waited for. A helper that
// comes late finds no burst and waits for the next.
void WorkerTeam::waitForHelpersToLeave(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    askBriefly(kLookForLastHelper, [this] { return _helpersInBurst.load(std::memory_order_acquire) == 0; });
    lock.lock();
    _helpersLeft.wait(lock, [this] { return _helpersInBurst.load(std::memory_order_relaxed) == 0; });
}

void WorkerTeam::runShare(const Work& work, std::size_t count) {
    try {
        for (std::size_t i; (i = _next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    } catch (...) {
        _next = count;  // the others take no more
        std::lock_guard lock(_mutex);
        if (!_failure) _failure = std::current_exception();
    }
}

// False when the helper is to end: the team ends, or no burst came for the idle time.
bool WorkerTeam::waitForBurst(std::unique_lock<std::mutex>& lock, std::uint64_t seen) {
    lock.unlock();
    askBriefly(kLookForNextBurst, [&] { return _burst.load(std::memory_order_acquire) != seen; });
    lock.lock();
    const bool posted = _burstPosted.wait_for(
        lock, _idleTime, [&] { return _ending || _burst.load(std::memory_order_relaxed) != seen; });
    return posted && !_ending;
}

void WorkerTeam::helperLoop() {
    lowerCurrentThreadPriority();
    std::unique_lock lock(_mutex);
    std::uint64_t seen = _burst.load(std::memory_order_relaxed);
    // A helper started for a burst finds it posted already, or run by the others.
    if (_work) --seen;
    while (waitForBurst(lock, seen)) {
        seen = _burst.load(std::memory_order_relaxed);
        if (!_work) continue;  // that burst has been run already
        const Work& work = _work;  // kept until every helper has left the burst
        const std::size_t count = _count;
        ++_helpersInBurst;
        lock.unlock();
        runShare(work, count);
        lock.lock();
        if (--_helpersInBurst == 0) _helpersLeft.notify_one();
    }
    --_liveHelpers;
}

}  // namespace lumo
