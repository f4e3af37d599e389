/*
 * Drives a run loop whose clock moves only when a test advances it, so timers are checked without
 * real waiting. Callbacks append to local lists or counters, which show what ran and in which
 * order. Work handed over from other threads is queued until the main thread runs the loop.
 */
#include "support/ManualRunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lumo {
namespace {

TEST(ManualRunLoop, TimersFireInDueOrderOnlyWhenTheClockReachesThem) {
    ManualRunLoop loop;
    std::vector<std::string> fired;
    loop.scheduleTimer(2.0, [&] { fired.push_back("2.0"); });
    loop.scheduleTimer(0.5, [&] { fired.push_back("0.5"); });
    loop.scheduleTimer(0.5, [&] { fired.push_back("0.5 second"); });  // same time: scheduling order
    RunLoop::TimerId cancelled = loop.scheduleTimer(1.0, [&] { fired.push_back("cancelled"); });
    loop.cancelTimer(cancelled);

    loop.advance(0.49);
    EXPECT_TRUE(fired.empty());
    // The clock stands at 0.5 now: a timer fires when its due time is reached, not only once it
    // has passed.
    loop.advance(0.01);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.5", "0.5 second"}));
    loop.advance(10);
    EXPECT_EQ(fired.back(), "2.0");
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_DOUBLE_EQ(loop.now(), 10.5);
}

TEST(ManualRunLoop, ATimerScheduledByATimerFiresWithinTheSameAdvance) {
    ManualRunLoop loop;
    std::vector<double> at;
    // Inside a callback the clock shows the timer's own due time, 1.0, not the 5 the advance ends
    // at. The inner timer is therefore due at 2.0.
    loop.scheduleTimer(1.0, [&] {
        at.push_back(loop.now());
        loop.scheduleTimer(1.0, [&] { at.push_back(loop.now()); });
    });
    loop.advance(5);
    EXPECT_EQ(at, (std::vector<double>{1.0, 2.0}));
}

TEST(OneShotTimer, StartingAgainCancelsThePendingOne) {
    ManualRunLoop loop;
    OneShotTimer debounce(&loop);
    int runs = 0;
    // Starts happen at 0, 1, 2, 3 and 4, each replacing the one before. Only the last counts, due
    // at 4 + 5 = 9, while the clock is at 5 after the loop.
    for (int i = 0; i < 5; ++i) {
        debounce.start(5.0, [&] { ++runs; });
        loop.advance(1.0);
    }
    EXPECT_TRUE(debounce.isPending());
    loop.advance(3.99);
    EXPECT_EQ(runs, 0);
    loop.advance(0.01);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debounce.isPending());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);

    debounce.start(1.0, [&] { ++runs; });
    debounce.cancel();
    loop.advance(2.0);
    EXPECT_EQ(runs, 1);
}

TEST(OneShotTimer, DestroyingItCancelsItsTimer) {
    ManualRunLoop loop;
    int runs = 0;
    {
        // The inner scope ends the timer before its second is up, while the loop it points to is
        // still alive.
        OneShotTimer timer(&loop);
        timer.start(1.0, [&] { ++runs; });
    }
    loop.advance(2.0);
    EXPECT_EQ(runs, 0);
}

TEST(ManualRunLoop, WorkFromOtherThreadsRunsOnTheMainThread) {
    ManualRunLoop loop;
    std::thread::id main = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&, i] {
            // Waiting workers block until the main thread has run their work.
            loop.performOnMain([&] { ranOn.push_back(std::this_thread::get_id()); }, i % 2 == 0);
            ++done;
        });
    }
    // The loop must run before the joins, since workers 0 and 2 wait for their work and would
    // never finish. Both conditions are needed: workers 1 and 3 may count themselves done before
    // their work has run.
    EXPECT_TRUE(loop.runUntil([&] { return done == 4 && ranOn.size() == 4; }));
    for (std::thread& t : workers) t.join();
    for (std::thread::id id : ranOn) EXPECT_EQ(id, main);
}

TEST(ManualRunLoop, IdleWorkRunsAfterQueuedWork) {
    ManualRunLoop loop;
    std::vector<std::string> order;
    loop.performWhenIdle([&] { order.push_back("idle"); });
    loop.performOnMain([&] { order.push_back("posted"); }, false);
    // Waiting on the main thread itself runs the work directly, ahead of the queue; queued, it
    // would wait for a loop that cannot run meanwhile.
    loop.performOnMain([&] { order.push_back("at once"); }, true);
    EXPECT_EQ(order, (std::vector<std::string>{"at once"}));
    loop.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "posted", "idle"}));
}

}  // namespace
}  // namespace lumo
