// A byte budget shared by threads: what does not fit waits for room, what could
// never fit is refused at once, and room comes back exactly once.

#include "support/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>


namespace lumo {
namespace {

TEST(MemoryBudget, ARequestWaitsForRoomAndOneTooLargeIsRefused) {
    MemoryBudget budget(100);
    EXPECT_FALSE(budget.reserve(101).held()) << "more than the whole budget can never be served";
    MemoryBudget::Reservation first = budget.reserve(70);
    ASSERT_TRUE(first.held());

    std::atomic<bool> served{false};
    std::thread second([&] {
        MemoryBudget::Reservation room = budget.reserve(40);
        served = room.held();
    });
    // Short of room, the second request must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(served.load());
    EXPECT_EQ(budget.inUse(), 70u);

    MemoryBudget::Reservation moved = std::move(first);
    EXPECT_FALSE(first.held());
    moved = MemoryBudget::Reservation();  // gives the 70 back, once
    second.join();
    EXPECT_TRUE(served.load());
    EXPECT_EQ(budget.inUse(), 0u);
    EXPECT_EQ(budget.peak(), 70u) << "never more than fitted";
}

}  // namespace
}  // namespace lumo
