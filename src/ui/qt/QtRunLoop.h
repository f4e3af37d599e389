#pragma once
// The process's main loop served by Qt's event loop. The thread that constructs
// it (the one that runs QCoreApplication::exec) is the main thread.

#include <QObject>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <unordered_map>

#include "support/RunLoop.h"

class QTimer;

namespace lumo {

class QtRunLoop : public RunLoop {
public:
    QtRunLoop();  // needs a QCoreApplication; the calling thread becomes the main thread
    ~QtRunLoop() override;
    QtRunLoop(const QtRunLoop&) = delete;
    QtRunLoop& operator=(const QtRunLoop&) = delete;

    void performOnMain(Task task, bool wait) override;
    // Timers and idle work may be asked for from any thread; they run on the main thread.
    TimerId scheduleTimer(double seconds, Task task) override;
    void cancelTimer(TimerId id) override;
    void performWhenIdle(Task task) override;
    double now() const override;
    bool isMainThread() const override;

private:
    void startTimerOnMain(TimerId id, double seconds, Task task);
    void cancelTimerOnMain(TimerId id);
    void runIdleBatch();

    std::thread::id _mainThread;
    std::chrono::steady_clock::time_point _start;
    // Every queued call and timer belongs to this object, so that none outlives the loop.
    std::unique_ptr<QObject> _context;
    std::atomic<TimerId> _nextId{1};
    std::unordered_map<TimerId, QTimer*> _timers;  // main thread only
    std::deque<Task> _idle;                         // main thread only
    QTimer* _idleTimer = nullptr;
};

}  // namespace lumo
