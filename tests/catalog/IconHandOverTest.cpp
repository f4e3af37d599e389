// The icon workers' way to the main thread: the sender waits for its task, the main
// thread runs the tasks in the order sent, and a main loop that goes away unrun lets
// the waiting senders go on.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "catalog/IconHandOver.h"
#include "support/ManualRunLoop.h"

namespace lumo {
namespace {

class IconHandOverTest : public ::testing::Test {
protected:
    IconHandOverTest() { RunLoop::setMain(loop.get()); }
    ~IconHandOverTest() override { RunLoop::setMain(nullptr); }
    // Without running the loop, which would deliver them.
    void waitUntilPending(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handOver.pendingCount() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_GE(handOver.pendingCount(), count);
    }

    std::unique_ptr<ManualRunLoop> loop = std::make_unique<ManualRunLoop>();
    IconHandOver handOver;
};

TEST_F(IconHandOverTest, SenderWaitsUntilItsTaskRanOnTheMainThread) {
    std::atomic<bool> senderReturned{false};
    bool returnedBeforeTheTaskRan = true;
    std::thread::id ranOn;
    std::thread sender([&] {
        handOver.send(
            [&] {
                returnedBeforeTheTaskRan = senderReturned.load();
                ranOn = std::this_thread::get_id();
            },
            true);
        senderReturned = true;
    });
    // Time for a sender that does not wait to return before the main thread runs its task.
    waitUntilPending(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (!senderReturned && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(loop->runUntil([&] { return senderReturned.load(); }));
    sender.join();
    EXPECT_FALSE(returnedBeforeTheTaskRan);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Waiting and not waiting, from the run loop and from a call between records: each
// task runs once, in the order sent.
TEST_F(IconHandOverTest, TasksRunOnceInTheOrderSent) {
    std::vector<int> ran;
    std::thread sender([&] {
        for (int i = 0; i < 3; ++i) handOver.send([&ran, i] { ran.push_back(i); }, false);
        handOver.send([&ran] { ran.push_back(3); }, true);
        handOver.send([&ran] { ran.push_back(4); }, false);
    });
    waitUntilPending(1);
    const std::size_t first = handOver.deliverPending();  // as a long load does between records
    EXPECT_GE(first, 1u);
    EXPECT_TRUE(loop->runUntil([&] { return ran.size() == 5; }));
    sender.join();
    loop->runPending();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(handOver.pendingCount(), 0u);
}

TEST_F(IconHandOverTest, AMainLoopGoneUnrunLetsTheSenderGoOn) {
    bool ran = false;
    std::atomic<bool> senderReturned{false};
    std::thread sender([&] {
        handOver.send([&] { ran = true; }, false);  // posts the delivery before the next is sent
        handOver.send([&] { ran = true; }, true);
        senderReturned = true;
    });
    waitUntilPending(2);
    RunLoop::setMain(nullptr);
    loop.reset();  // drops the posted delivery without running it
    sender.join();
    EXPECT_TRUE(senderReturned.load());
    EXPECT_FALSE(ran);
    EXPECT_EQ(handOver.pendingCount(), 0u);

    // A later loop delivers what is sent next.
    loop = std::make_unique<ManualRunLoop>();
    RunLoop::setMain(loop.get());
    std::thread again([&] { handOver.send([&] { ran = true; }, true); });
    EXPECT_TRUE(loop->runUntil([&] { return ran; }));
    again.join();
}

}  // namespace
}  // namespace lumo
