#include "support/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

namespace lumo {
namespace {

// The priority is the calling thread's alone: the thread that asks goes down to the
// background niceness, the thread that started it keeps its own.
TEST(ThreadPriority, LowersTheCallingThreadOnly) {
    const int before = currentThreadNiceness();
    ASSERT_LT(before, kBackgroundNiceness) << "the test runs at background priority already";
    int lowered = before;
    bool accepted = false;
    std::thread([&] {
        accepted = lowerCurrentThreadPriority();
        lowered = currentThreadNiceness();
    }).join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(kBackgroundNiceness, lowered);
    EXPECT_EQ(before, currentThreadNiceness());
}

}  // namespace
}  // namespace lumo
