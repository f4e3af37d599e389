/*
 * Feeds a trimmer a given number of events for several intervals and checks that its callback and
 * its own counter agree; the remainder is dropped, so 10 events at every 3 trim 3 times.
 */
#include "platform/linux/HeapTrimmer.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(HeapTrimmer, TrimsOnceEveryNEvents) {
    const struct {
        std::size_t every, events, trims;
    } cases[] = {{200, 199, 0}, {200, 200, 1}, {200, 2000, 10}, {3, 10, 3}, {0, 4, 4}};  // 0 acts as 1
    for (const auto& c : cases) {
        std::size_t calls = 0;
        HeapTrimmer trimmer(c.every, [&] { ++calls; });
        for (std::size_t i = 0; i < c.events; ++i) trimmer.noteEvent();
        EXPECT_EQ(c.trims, calls) << c.every << " " << c.events;
        EXPECT_EQ(c.trims, trimmer.trimCount());
    }
}

}  // namespace
}  // namespace lumo
