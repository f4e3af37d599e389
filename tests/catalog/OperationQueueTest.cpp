#include "catalog/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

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

}  // namespace
}  // namespace lumo
