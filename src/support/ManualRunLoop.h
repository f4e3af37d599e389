#pragma once
// A run loop driven by hand on a virtual clock, for tests and benchmarks: time
// moves only when advance() is called, so nothing ever sleeps.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "support/RunLoop.h"

namespace lumo {

class ManualRunLoop : public RunLoop {
public:
    ManualRunLoop();  // the constructing thread is the main thread
    ~ManualRunLoop() override;

    void performOnMain(Task task, bool wait) override;
    TimerId scheduleTimer(double seconds, Task task) override;
    void cancelTimer(TimerId id) override;
    void performWhenIdle(Task task) override;
    double now() const override { return _now; }
    bool isMainThread() const override;

    // Runs the work queued from any thread, then the idle work, until none is left.
    // Returns the number of tasks run. Timers do not fire.
    int runPending();
    // Moves the clock forward, firing every timer that falls due in order (with the
    // queued work between them), then runs what is pending.
    void advance(double seconds);
    // Runs queued work as it arrives from other threads until `done` answers true
    // or `realTimeoutSeconds` of real time pass; true when `done` was met.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);

    std::size_t pendingTimerCount() const { return _timers.size(); }
    // Seconds until the next timer fires; negative when there is none.
    double nextTimerDelay() const;

private:
    // What a worker that waits for its task blocks on; each waiter has its own,
    // so that finishing one task wakes only its worker.
    struct Waiter {
        bool finished = false;
        std::condition_variable done;
    };
    struct Posted {
        Task task;
        Waiter* waiter = nullptr;  // set when a waiting caller blocks on it
    };
    static void release(Waiter& waiter);
    bool runOnePosted();

    std::thread::id _mainThread;
    double _now = 0;
    TimerId _nextId = 1;
    std::multimap<std::pair<double, TimerId>, Task> _timers;
    std::deque<Task> _idle;

    mutable std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<Posted> _posted;
};

}  // namespace lumo
