#include "ui/qt/QtRunLoop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <cmath>

namespace lumo {

QtRunLoop::QtRunLoop()
    : _mainThread(std::this_thread::get_id()),
      _start(std::chrono::steady_clock::now()),
      _context(std::make_unique<QObject>()) {
    // A zero-interval timer fires only once the event queue has been worked off,
    // which is what idle work asks for.
    _idleTimer = new QTimer(_context.get());
    _idleTimer->setSingleShot(true);
    _idleTimer->setInterval(0);
    QObject::connect(_idleTimer, &QTimer::timeout, _context.get(), [this] { runIdleBatch(); });
}

QtRunLoop::~QtRunLoop() {
    // Deleting the context deletes its timers and drops the calls still queued for it.
    _timers.clear();
    _context.reset();
}

bool QtRunLoop::isMainThread() const { return std::this_thread::get_id() == _mainThread; }

double QtRunLoop::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

void QtRunLoop::performOnMain(Task task, bool wait) {
    if (wait && isMainThread()) {
        task();
        return;
    }
    // A blocking queued call from the main thread would deadlock; the case above covers it.
    Qt::ConnectionType type = wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection;
    QMetaObject::invokeMethod(_context.get(), [task = std::move(task)] { task(); }, type);
}

RunLoop::TimerId QtRunLoop::scheduleTimer(double seconds, Task task) {
    TimerId id = _nextId++;
    if (isMainThread()) {
        startTimerOnMain(id, seconds, std::move(task));
    } else {
        performOnMain([this, id, seconds, task = std::move(task)]() mutable {
            startTimerOnMain(id, seconds, std::move(task));
        }, false);
    }
    return id;
}

void QtRunLoop::cancelTimer(TimerId id) {
    // Posted in order after the start, so a cancel from a worker never overtakes it.
    if (isMainThread()) cancelTimerOnMain(id);
    else performOnMain([this, id] { cancelTimerOnMain(id); }, false);
}

void QtRunLoop::startTimerOnMain(TimerId id, double seconds, Task task) {
    auto* timer = new QTimer(_context.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    double milliseconds = seconds > 0 ? std::ceil(seconds * 1000.0) : 0.0;
    timer->setInterval(milliseconds > 2147483647.0 ? 2147483647 : static_cast<int>(milliseconds));
    QObject::connect(timer, &QTimer::timeout, _context.get(), [this, id, timer, task = std::move(task)] {
        // Forget the timer before the task runs: the task may schedule or cancel others.
        _timers.erase(id);
        timer->deleteLater();
        task();
    });
    _timers.emplace(id, timer);
    timer->start();
}

void QtRunLoop::cancelTimerOnMain(TimerId id) {
    auto it = _timers.find(id);
    if (it == _timers.end()) return;
    QTimer* timer = it->second;
    _timers.erase(it);
    // Deleted at once: a firing timer has left the table before its task runs, so this one is
    // not in the middle of its own signal. Left to deleteLater, the timers that the catalog
    // restarts for every icon it receives during the panel's fade-in (a nested loop) would
    // all stay alive until the outer loop runs again: thousands of them at start-up.
    delete timer;
}

void QtRunLoop::performWhenIdle(Task task) {
    if (!isMainThread()) {
        performOnMain([this, task = std::move(task)]() mutable { performWhenIdle(std::move(task)); }, false);
        return;
    }
    _idle.push_back(std::move(task));
    if (!_idleTimer->isActive()) _idleTimer->start();
}

void QtRunLoop::runIdleBatch() {
    // Work queued by idle work waits for the next idle moment, so events come between.
    std::deque<Task> batch;
    batch.swap(_idle);
    for (Task& task : batch) task();
    if (!_idle.empty()) _idleTimer->start();
}

}  // namespace lumo
