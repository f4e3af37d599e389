#include "support/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace lumo {
namespace {

// The priority is the calling thread's alone: the thread that asks goes down to the
// background niceness, the thread that started it keeps its own.
TEST(ThreadPriority, LowersTheCallingThreadOnly) {
    const int before = currentThreadNiceness();
    if (before >= kBackgroundNiceness) GTEST_SKIP() << "the tests run at background priority already";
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

// A thread that runs below the background priority already is not raised to it.
TEST(ThreadPriority, NeverRaisesAThread) {
    int after = 0;
    bool accepted = false;
    std::thread([&] {
        if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kBackgroundNiceness + 5) != 0) return;
        accepted = lowerCurrentThreadPriority();
        after = currentThreadNiceness();
    }).join();
    EXPECT_TRUE(accepted);
    EXPECT_EQ(kBackgroundNiceness + 5, after);
}

}  // namespace
}  // namespace lumo
