#pragma once
// A queue of work run on worker threads, at most N at once, strictly in the
// order added (no priorities). Lives as long as the process; never suspended.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace lumo {

class OperationQueue {
public:
    using Operation = std::function<void()>;
    using WorkerSetUp = std::function<void()>;

    // `workerSetUp`, if any, runs first on every worker thread the queue starts.
    explicit OperationQueue(std::size_t maxConcurrentOperationCount, WorkerSetUp workerSetUp = {});
    // Workers are detached: the queue must outlive them, as the process-wide queue does.
    ~OperationQueue() = default;
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(Operation operation);

    // While one is held, operations added go into the queue at once (in order, counted)
    // but no sleeping worker is woken or started for them: a burst of thousands wakes
    // the workers once per wakeWorkers() or when a hold ends, not once each.
    // Workers that are awake keep taking them meanwhile.
    class WakeHold {
    public:
        explicit WakeHold(OperationQueue& queue);
        ~WakeHold();
        WakeHold(const WakeHold&) = delete;
        WakeHold& operator=(const WakeHold&) = delete;

    private:
        OperationQueue& _queue;
    };
    // Wakes (or starts) the workers the queued operations need, holds or not.
    void wakeWorkers();
    // Drops the operations not started yet (what they hold is freed here); the running
    // ones go on. Answers how many were dropped.
    std::size_t cancelAllOperations();
    // Operations running now.
    std::size_t runningOperationCount() const;
    std::size_t maxConcurrentOperationCount() const { return _maxConcurrent; }
    // Queued plus running.
    std::size_t operationCount() const;
    // The most operations that ever ran at the same time.
    std::size_t peakConcurrency() const;
    // Runs `whenIdle` on the worker that finishes the last operation of a burst (none
    // queued, none running). Set it before the first operation is added.
    void setWhenIdle(std::function<void()> whenIdle) { _whenIdle = std::move(whenIdle); }

private:
    void workerLoop();
    // Under the lock: counts the workers to start for what is pending now.
    std::size_t workersToStartLocked();
    void startWorkers(std::size_t count);

    const std::size_t _maxConcurrent;
    const WorkerSetUp _workerSetUp;
    std::function<void()> _whenIdle;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Operation> _pending;
    std::size_t _workers = 0;
    std::size_t _idleWorkers = 0;
    std::size_t _running = 0;
    std::size_t _peak = 0;
    std::size_t _wakeHolds = 0;
};

}  // namespace lumo
