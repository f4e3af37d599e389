/*
 * Checks how QtRunLoop orders and delivers tasks, timers and idle work, and on which thread they
 * run. Tests construct their loop on the test's own thread, which then counts as the main thread,
 * and queued work runs only while runQtUntil() processes events until a condition holds. Where
 * something must not happen, a later witness timer marks the point at which it would have happened
 * already.
 */
#include "ui/qt/QtRunLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QtTestApp.h"

namespace lumo {
namespace {

using testing::qtTestApp;
using testing::runQtUntil;

class QtRunLoopTest : public ::testing::Test {
protected:
    // The application must exist before a test constructs its loop.
    void SetUp() override { qtTestApp(); }
};

TEST_F(QtRunLoopTest, AWorkersWaitingCallRunsOnTheMainThreadBeforeTheWorkerGoesOn) {
    QtRunLoop loop;
    std::thread::id ranOn;
    bool ranBeforeReturn = false;
    // This is the one variable read while the worker is still running, so it is atomic; the others
    // are read only after join().
    std::atomic<bool> workerDone{false};
    std::thread worker([&] {
        bool ran = false;
        // Passing true blocks the worker until the task has run, so capturing its local variable
        // by reference is sound.
        loop.performOnMain([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        }, true);
        ranBeforeReturn = ran;
        workerDone = true;
    });
    // Events have to be processed before join(): the worker waits for the main thread, and joining
    // first would leave both waiting for each other.
    ASSERT_TRUE(runQtUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(ranBeforeReturn);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QtRunLoopTest, OnTheMainThreadAWaitingCallRunsAtOnceAndAnotherWaitsForTheLoop) {
    QtRunLoop loop;
    std::vector<std::string> order;
    loop.performOnMain([&] { order.push_back("later"); }, false);
    loop.performOnMain([&] { order.push_back("at once"); }, true);
    // The task queued first has not run yet, because nothing has processed events, while the
    // waiting call ran directly.
    EXPECT_EQ(order, std::vector<std::string>{"at once"});
    ASSERT_TRUE(runQtUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order.back(), "later");
}

TEST_F(QtRunLoopTest, CallsPostedWithoutWaitingRunInTheOrderTheyWerePosted) {
    QtRunLoop loop;
    std::vector<int> order;
    std::thread worker([&] {
        // The number is captured by value since the task runs long after the loop variable has
        // moved on. The vector is touched only on the main thread.
        for (int i = 0; i < 50; ++i) loop.performOnMain([&order, i] { order.push_back(i); }, false);
    });
    worker.join();
    ASSERT_TRUE(runQtUntil([&] { return order.size() == 50; }));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(QtRunLoopTest, TimersFireInTheOrderOfTheirDueTimesNotOfScheduling) {
    QtRunLoop loop;
    std::vector<std::string> fired;
    // Delays are in seconds, and the order of scheduling is deliberately not the order of the due
    // times.
    loop.scheduleTimer(0.06, [&] { fired.push_back("60 ms"); });
    loop.scheduleTimer(0.02, [&] { fired.push_back("20 ms"); });
    loop.scheduleTimer(0.04, [&] { fired.push_back("40 ms"); });
    loop.scheduleTimer(0, [&] { fired.push_back("0 ms"); });
    ASSERT_TRUE(runQtUntil([&] { return fired.size() == 4; }));
    EXPECT_EQ(fired, (std::vector<std::string>{"0 ms", "20 ms", "40 ms", "60 ms"}));
}

TEST_F(QtRunLoopTest, ACancelledTimerNeverFiresAndCancellingAFiredOneIsHarmless) {
    QtRunLoop loop;
    std::vector<std::string> fired;
    RunLoop::TimerId early = loop.scheduleTimer(0.001, [&] { fired.push_back("cancelled"); });
    RunLoop::TimerId first = loop.scheduleTimer(0, [&] { fired.push_back("first"); });
    loop.scheduleTimer(0.05, [&] { fired.push_back("witness"); });
    EXPECT_NE(early, 0u);
    EXPECT_NE(early, first);
    // No events have been processed since scheduling, so the timer cannot have fired yet, however
    // short its delay.
    loop.cancelTimer(early);
    // The witness is due at 50 ms, well after the 1 ms of the cancelled timer, so by then its
    // absence means something.
    ASSERT_TRUE(runQtUntil([&] { return !fired.empty() && fired.back() == "witness"; }));
    loop.cancelTimer(first);
    loop.cancelTimer(12345);  // never scheduled
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "witness"}));
}

TEST_F(QtRunLoopTest, ATimerScheduledFromAWorkerFiresOnTheMainThread) {
    QtRunLoop loop;
    std::thread::id firedOn;
    std::atomic<bool> fired{false};
    std::thread worker([&] {
        // The worker ends before the main thread processes events, so the timer must not depend on
        // the thread that scheduled it.
        loop.scheduleTimer(0.001, [&] {
            firedOn = std::this_thread::get_id();
            fired = true;
        });
    });
    worker.join();
    ASSERT_TRUE(runQtUntil([&] { return fired.load(); }));
    EXPECT_EQ(firedOn, std::this_thread::get_id());
}

TEST_F(QtRunLoopTest, AWorkerCancellingRightAfterSchedulingStopsTheTimer) {
    QtRunLoop loop;
    bool cancelledFired = false, witness = false;
    std::thread worker([&] {
        RunLoop::TimerId id = loop.scheduleTimer(0, [&] { cancelledFired = true; });
        // Both calls are made while the main thread sits in join(), so the cancellation has to
        // take effect on a timer the main thread has not yet dealt with.
        loop.cancelTimer(id);
        loop.scheduleTimer(0.02, [&] { witness = true; });
    });
    worker.join();
    ASSERT_TRUE(runQtUntil([&] { return witness; }));
    EXPECT_FALSE(cancelledFired);
}

TEST_F(QtRunLoopTest, ATimerTaskMayStartTheSameOneShotTimerAgain) {
    QtRunLoop loop;
    // Declared after the loop it points to, so it is destroyed first.
    OneShotTimer timer(&loop);
    int runs = 0;
    std::function<void()> again = [&] {
        // Starts the timer from within its own task. Runs 1 and 2 start it again and run 3 does
        // not, which leaves nothing pending.
        if (++runs < 3) timer.start(0.001, again);
    };
    timer.start(0.001, again);
    ASSERT_TRUE(runQtUntil([&] { return runs == 3; }));
    EXPECT_FALSE(timer.isPending());
}

TEST_F(QtRunLoopTest, ATimerTaskThatRunsANestedLoopKeepsWhatItCaptured) {
    QtRunLoop loop;
    auto captured = std::make_shared<std::string>("still here");
    std::string seenAfterNestedLoop;
    bool inner = false;
    // The task holds its own copy of the shared pointer. If the loop destroyed the task while it
    // was still running, the read after the nested loop would go through a dead capture.
    loop.scheduleTimer(0, [&, captured] {
        // As a blocking panel fade does: other timers fire and deferred deletions run meanwhile.
        loop.scheduleTimer(0.001, [&] { inner = true; });
        EXPECT_TRUE(runQtUntil([&] { return inner; }));
        // Deferred deletions are sent explicitly, so that an object the loop has marked for
        // deletion really goes away at this point.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seenAfterNestedLoop = *captured;
    });
    ASSERT_TRUE(runQtUntil([&] { return !seenAfterNestedLoop.empty(); }));
    EXPECT_EQ(seenAfterNestedLoop, "still here");
}

TEST_F(QtRunLoopTest, IdleWorkWaitsForWorkAlreadyQueuedAndItsOwnIdleWorkWaitsAgain) {
    QtRunLoop loop;
    std::vector<std::string> order;
    // Queued first, yet it runs after "posted". Idle 1 and idle 2 then run in turn; what idle 1
    // queued comes next, with the posted task ahead of idle 3.
    loop.performWhenIdle([&] {
        order.push_back("idle 1");
        loop.performWhenIdle([&] { order.push_back("idle 3"); });
        loop.performOnMain([&] { order.push_back("posted by idle"); }, false);
    });
    loop.performOnMain([&] { order.push_back("posted"); }, false);
    loop.performWhenIdle([&] { order.push_back("idle 2"); });
    ASSERT_TRUE(runQtUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "idle 1", "idle 2", "posted by idle", "idle 3"}));
}

TEST_F(QtRunLoopTest, IsMainThreadOnlyOnTheConstructingThreadAndTheClockNeverGoesBack) {
    QtRunLoop loop;
    EXPECT_TRUE(loop.isMainThread());
    // Starts as true so that only the answer from the worker can make the check below pass.
    bool onWorker = true;
    std::thread([&] { onWorker = loop.isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
    double previous = loop.now();
    for (int i = 0; i < 1000; ++i) {
        double t = loop.now();
        // Two readings may be equal, so only a step backwards fails.
        ASSERT_GE(t, previous);
        previous = t;
    }
}

TEST_F(QtRunLoopTest, WorkQueuedForALoopThatIsGoneIsDropped) {
    // Lives outside the block, so a task that wrongly outlived its loop would still write to a
    // valid variable.
    bool ran = false;
    {
        QtRunLoop loop;
        loop.performOnMain([&] { ran = true; }, false);
        loop.scheduleTimer(0, [&] { ran = true; });
        loop.performWhenIdle([&] { ran = true; });
    }
    // A second loop keeps events going for 10 ms after the first is gone, long enough for leftover
    // work to show itself.
    QtRunLoop witnessLoop;
    bool witness = false;
    witnessLoop.scheduleTimer(0.01, [&] { witness = true; });
    ASSERT_TRUE(runQtUntil([&] { return witness; }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumo
