#include "catalog/OperationQueue.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace lumo {

OperationQueue::OperationQueue(std::size_t maxConcurrentOperationCount, WorkerSetUp workerSetUp)
    : _maxConcurrent(std::max<std::size_t>(1, maxConcurrentOperationCount)), _workerSetUp(std::move(workerSetUp)) {}

void OperationQueue::addOperation(Operation operation) {
    std::size_t toStart = 0;
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(operation));
        if (_wakeHolds > 0) return;
        toStart = workersToStartLocked();
    }
    startWorkers(toStart);
    _wake.notify_one();
}

OperationQueue::WakeHold::WakeHold(OperationQueue& queue) : _queue(queue) {
    std::lock_guard lock(_queue._mutex);
    ++_queue._wakeHolds;
}

OperationQueue::WakeHold::~WakeHold() {
    {
        std::lock_guard lock(_queue._mutex);
        --_queue._wakeHolds;
    }
    _queue.wakeWorkers();
}

void OperationQueue::wakeWorkers() {
    std::size_t toStart = 0;
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return;
        toStart = workersToStartLocked();
    }
    startWorkers(toStart);
    _wake.notify_all();
}

std::size_t OperationQueue::workersToStartLocked() {
    // Threads are made only as work needs them, and never more than the limit. Idle
    // workers that were woken but have not run yet still count as idle here.
    std::size_t toStart = 0;
    while (_pending.size() > _idleWorkers + toStart && _workers < _maxConcurrent) {
        ++_workers;
        ++toStart;
    }
    return toStart;
}

void OperationQueue::startWorkers(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) std::thread([this] { workerLoop(); }).detach();
}

void OperationQueue::workerLoop() {
    if (_workerSetUp) _workerSetUp();
    std::unique_lock lock(_mutex);
    for (;;) {
        ++_idleWorkers;
        _wake.wait(lock, [this] { return !_pending.empty(); });
        --_idleWorkers;
        Operation operation = std::move(_pending.front());
        _pending.pop_front();
        ++_running;
        _peak = std::max(_peak, _running);
        lock.unlock();
        operation();
        operation = nullptr;  // what it held is freed outside the lock: that can take a while
        lock.lock();
        // Still counted as running meanwhile: whoever waits for the queue to empty also
        // waits for what the last operation of the burst leaves to say.
        if (_running == 1 && _pending.empty() && _whenIdle) {
            lock.unlock();
            _whenIdle();
            lock.lock();
        }
        --_running;
    }
}

std::size_t OperationQueue::cancelAllOperations() {
    std::deque<Operation> dropped;
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_pending);
    }
    return dropped.size();
}

std::size_t OperationQueue::runningOperationCount() const {
    std::lock_guard lock(_mutex);
    return _running;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size() + _running;
}

std::size_t OperationQueue::peakConcurrency() const {
    std::lock_guard lock(_mutex);
    return _peak;
}

}  // namespace lumo
