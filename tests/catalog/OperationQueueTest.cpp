#include "catalog/OperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

// Every worker runs the set-up once, on itself and before its first operation; the
// thread that adds the operations never does.
TEST(OperationQueue, EveryWorkerRunsTheSetUpFirstOnItself) {
    // Its workers are detached and wait for work for ever: the queue is never destroyed.
    static std::mutex mutex;
    static std::set<std::thread::id> setUpThreads, operationThreads;
    static std::atomic<int> setUps{0}, done{0}, ranBeforeSetUp{0};
    static OperationQueue& queue = *new OperationQueue(3, [] {
        ++setUps;
        std::lock_guard lock(mutex);
        setUpThreads.insert(std::this_thread::get_id());
    });
    constexpr int kOperations = 40;
    for (int i = 0; i < kOperations; ++i) {
        queue.addOperation([] {
            {
                std::lock_guard lock(mutex);
                if (!setUpThreads.count(std::this_thread::get_id())) ++ranBeforeSetUp;
                operationThreads.insert(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // let the workers overlap
            ++done;
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (done < kOperations && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(kOperations, done.load());
    std::lock_guard lock(mutex);
    EXPECT_EQ(0, ranBeforeSetUp.load());
    EXPECT_EQ(static_cast<int>(setUpThreads.size()), setUps.load()) << "a worker ran the set-up twice";
    EXPECT_LE(setUps.load(), 3);
    EXPECT_EQ(setUpThreads, operationThreads);
    EXPECT_FALSE(setUpThreads.count(std::this_thread::get_id()));
}

// Waits (a generous bound) until `count` reaches `target`; true when it did.
bool waitFor(const std::atomic<int>& count, int target) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count < target && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return count == target;
}

// Work added while the wakes are held is queued, not lost: a fresh queue (no worker
// yet) runs none of it until the workers are woken, then all of it, once each and never
// more than its limit at once; what is added after the hold ended runs without any
// further call. With one worker the order of starting is the order of adding.
TEST(OperationQueue, WorkAddedUnderAWakeHoldRunsOnceWoken) {
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " at once");
        // Never destroyed: its workers are detached and wait for work for ever.
        OperationQueue& queue = *new OperationQueue(limit);
        static std::mutex mutex;
        static std::vector<int> started;
        static std::atomic<int> done{0};
        started.clear();
        done = 0;
        const auto operation = [](int index) {
            return [index] {
                {
                    std::lock_guard lock(mutex);
                    started.push_back(index);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                ++done;
            };
        };
        constexpr int kHeld = 20, kWokenMidway = 10, kAfter = 5;
        {
            const OperationQueue::WakeHold hold(queue);
            for (int i = 0; i < kWokenMidway; ++i) queue.addOperation(operation(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(0, done.load()) << "a held queue started a worker";
            EXPECT_EQ(static_cast<std::size_t>(kWokenMidway), queue.operationCount());
            // The burst's first part is woken while the hold lasts, as the catalog does every few records.
            queue.wakeWorkers();
            ASSERT_TRUE(waitFor(done, kWokenMidway)) << "wakeWorkers left held work asleep";
            for (int i = kWokenMidway; i < kHeld; ++i) queue.addOperation(operation(i));
        }
        ASSERT_TRUE(waitFor(done, kHeld)) << "the end of the hold left work asleep";
        for (int i = kHeld; i < kHeld + kAfter; ++i) queue.addOperation(operation(i));
        ASSERT_TRUE(waitFor(done, kHeld + kAfter));
        std::vector<int> expected(kHeld + kAfter);
        for (int i = 0; i < kHeld + kAfter; ++i) expected[i] = i;
        std::lock_guard lock(mutex);
        // Several workers note their start in the order they get to the lock, not the one they took the work in.
        std::vector<int> ran = started;
        if (limit > 1) std::sort(ran.begin(), ran.end());
        EXPECT_EQ(expected, ran);
        EXPECT_LE(queue.peakConcurrency(), limit);
    }
}

}  // namespace
}  // namespace lumo
