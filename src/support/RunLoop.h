#pragma once
// The main run loop as the core sees it: work on the main thread, one-shot
// timers and idle work. The desktop serves it with Qt's event loop; tests use
// ManualRunLoop on a virtual clock.

#include <cstdint>
#include <functional>

namespace lumo {

class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;  // 0 is never a valid timer

    virtual ~RunLoop() = default;

    // Runs `task` on the main thread. From the main thread with wait == true it runs at
    // once; from another thread with wait == true the caller blocks until it has run.
    virtual void performOnMain(Task task, bool wait) = 0;

    // A one-shot timer `seconds` from now; returns its id.
    virtual TimerId scheduleTimer(double seconds, Task task) = 0;
    // Cancels a pending timer; nothing happens for one that fired or was cancelled.
    virtual void cancelTimer(TimerId id) = 0;

    // Runs `task` once the loop has nothing else to do.
    virtual void performWhenIdle(Task task) = 0;

    // Seconds on the loop's clock (monotonic; virtual in tests).
    virtual double now() const = 0;

    virtual bool isMainThread() const = 0;

    // The process's main loop. Set once at start (tests set their own).
    static RunLoop& main();
    static void setMain(RunLoop* loop);
    static bool hasMain();
};

// A timer of one kind: starting it cancels a pending one of the same kind.
class OneShotTimer {
public:
    OneShotTimer() = default;
    explicit OneShotTimer(RunLoop* loop) : _loop(loop) {}
    ~OneShotTimer() { cancel(); }
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    void start(double seconds, RunLoop::Task task);
    void cancel();
    bool isPending() const { return _id != 0; }

private:
    RunLoop* _loop = nullptr;     // the loop given at construction, else the main loop at start
    RunLoop* _started = nullptr;  // the loop the pending timer runs on
    RunLoop::TimerId _id = 0;
};

}  // namespace lumo
