/*
 * Runs posted tasks, idle work and timers on the thread that drives it, with time kept as a plain
 * number that advance() moves. Posted tasks may come from other threads through a queue guarded by
 * the mutex; the timers, the idle list and the clock have no lock and belong to the driving
 * thread. The posted queue is emptied before each idle pass, and both are drained between timers.
 */
#include "support/ManualRunLoop.h"

#include <chrono>

namespace lumo {

ManualRunLoop::ManualRunLoop() : _mainThread(std::this_thread::get_id()) {}

ManualRunLoop::~ManualRunLoop() {
    // Release any worker still waiting on work that will never run.
    std::lock_guard lock(_mutex);
    for (Posted& p : _posted)
        if (p.waiter) release(*p.waiter);
    _posted.clear();
}

// Called with the loop's mutex held.
void ManualRunLoop::release(Waiter& waiter) {
    // The waiter lives on the worker's stack and may vanish once the mutex is free, so setting the
    // flag and notifying both happen under the lock.
    waiter.finished = true;
    waiter.done.notify_one();
}

bool ManualRunLoop::isMainThread() const { return std::this_thread::get_id() == _mainThread; }

void ManualRunLoop::performOnMain(Task task, bool wait) {
    if (isMainThread()) {
        // Runs at once, ahead of anything queued. Blocking here would deadlock, since this is the
        // thread that empties the queue.
        if (wait) task();
        else {
            std::lock_guard lock(_mutex);
            _posted.push_back({std::move(task), nullptr});
        }
        return;
    }
    std::unique_lock lock(_mutex);
    if (!wait) {
        _posted.push_back({std::move(task), nullptr});
        _arrived.notify_all();
        return;
    }
    Waiter waiter;
    _posted.push_back({std::move(task), &waiter});
    _arrived.notify_all();
    // The wait gives up the mutex while it sleeps, so the main thread can take the task; the flag
    // guards against spurious wake-ups.
    waiter.done.wait(lock, [&] { return waiter.finished; });
}

RunLoop::TimerId ManualRunLoop::scheduleTimer(double seconds, Task task) {
    TimerId id = _nextId++;
    // The id in the key makes timers due at the same moment fire in the order they were scheduled.
    // A negative delay counts as zero; at time 2, a delay of 0.5 gives the key (2.5, id).
    _timers.emplace(std::make_pair(_now + (seconds > 0 ? seconds : 0), id), std::move(task));
    return id;
}

void ManualRunLoop::cancelTimer(TimerId id) {
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if (it->first.second == id) {
            _timers.erase(it);
            return;
        }
    }
}

void ManualRunLoop::performWhenIdle(Task task) { _idle.push_back(std::move(task)); }

bool ManualRunLoop::runOnePosted() {
    Posted p;
    {
        std::lock_guard lock(_mutex);
        if (_posted.empty()) return false;
        p = std::move(_posted.front());
        _posted.pop_front();
    }
    // Runs without the mutex, so the task may itself post work.
    p.task();
    if (p.waiter) {
        std::lock_guard lock(_mutex);
        release(*p.waiter);
    }
    return true;
}

int ManualRunLoop::runPending() {
    int count = 0;
    for (;;) {
        if (runOnePosted()) {
            ++count;
            continue;
        }
        // Checked again after each idle pass, because idle tasks may have posted work, which goes
        // before the next pass.
        if (_idle.empty()) break;
        // Idle work queued while idle work runs waits for the next idle pass, as on a real loop.
        std::deque<Task> idle;
        idle.swap(_idle);
        for (Task& t : idle) {
            t();
            ++count;
        }
    }
    return count;
}

void ManualRunLoop::advance(double seconds) {
    double target = _now + (seconds > 0 ? seconds : 0);
    runPending();
    while (!_timers.empty() && _timers.begin()->first.first <= target) {
        auto it = _timers.begin();
        // The clock stands at the due time while the task runs, so a timer set by the task counts
        // from there. From 0, advance(3) with a task that reschedules itself every second fires it
        // at 1, 2 and 3.
        _now = it->first.first;
        Task task = std::move(it->second);
        // Taken out before it runs, since the task may schedule or cancel timers.
        _timers.erase(it);
        task();
        runPending();
    }
    _now = target;
    runPending();
}

bool ManualRunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    for (;;) {
        runPending();
        if (done()) return true;
        // Tested only between passes, so a long task can overrun the timeout; `done` is asked
        // first and wins even after the deadline.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Other threads may make `done` true without posting anything, so wake up now and then.
        std::unique_lock lock(_mutex);
        _arrived.wait_for(lock, std::chrono::milliseconds(2), [this] { return !_posted.empty(); });
    }
}

double ManualRunLoop::nextTimerDelay() const {
    return _timers.empty() ? -1.0 : _timers.begin()->first.first - _now;
}

}  // namespace lumo
