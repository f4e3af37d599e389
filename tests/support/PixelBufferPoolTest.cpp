// The pixel buffers that bitmaps given up lend to new bitmaps of their size while
// the pool is held: reused memory must come back cleared, only to its own size,
// and the pool must end empty when the last hold ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "support/Bitmap.h"
#include "support/PixelBufferPool.h"

namespace lumo::testing {
namespace {

// One pool serves the whole process, so a test that left a hold alive would change what the others
// see.
PixelBufferPool& pool() { return PixelBufferPool::shared(); }

bool allZero(const Bitmap& bitmap) {
    return std::all_of(bitmap.data(), bitmap.data() + bitmap.byteCount(), [](std::uint8_t b) { return b == 0; });
}

// Paints the pixels with a colour that is not zero, so memory handed on without clearing would
// show up in allZero.
Bitmap painted(int side) {
    Bitmap bitmap(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) bitmap.setStraightPixel(x, y, 10, 200, 30, 255);
    return bitmap;
}

TEST(PixelBufferPool, WhileHeldAGivenUpBitmapLendsItsClearedMemoryToTheNextOfItsSizeOnly) {
    // The hold needs a name: a temporary would end with the statement and close the pool again.
    const PixelBufferPool::Hold hold = pool().hold();
    ASSERT_TRUE(pool().isOpen());
    // Used only to compare addresses; the bitmap it came from is gone by then, so it must not be
    // read through.
    const std::uint8_t* memory = nullptr;
    {
        Bitmap old = painted(16);
        memory = old.data();
    }
    EXPECT_EQ(pool().keptCount(), 1u);

    const Bitmap otherSize(8, 8);
    EXPECT_NE(otherSize.data(), memory);
    EXPECT_EQ(pool().keptCount(), 1u) << "a buffer of another size is not taken";

    const Bitmap next(16, 16);
    EXPECT_EQ(next.data(), memory);
    EXPECT_TRUE(allZero(next)) << "reused memory starts transparent black, like new memory";
    EXPECT_EQ(pool().keptCount(), 0u);
}

TEST(PixelBufferPool, NothingIsKeptWhenClosedAndTheLastHoldFreesWhatNobodyTook) {
    { const Bitmap closed = painted(4); }
    EXPECT_EQ(pool().keptCount(), 0u);
    EXPECT_FALSE(pool().holdIfOpen().holds()) << "a closed pool is not opened by asking";
    EXPECT_FALSE(pool().isOpen());
    {
        // Kept behind pointers so that reset() can end each hold at a chosen moment while extended
        // lives on to the end of the block.
        auto first = std::make_unique<PixelBufferPool::Hold>(pool().hold());
        const PixelBufferPool::Hold extended = pool().holdIfOpen();
        auto copied = std::make_unique<PixelBufferPool::Hold>(extended);
        { const Bitmap given = painted(4); }
        {
            // Side 5, not 4, so that this bitmap can't take the buffer just given up; the count of
            // 2 is one buffer of each size. The source has nothing left to give back after the
            // move.
            Bitmap source = painted(5);
            const Bitmap moved = std::move(source);
        }
        EXPECT_EQ(pool().keptCount(), 2u) << "a moved bitmap gives back one buffer, not two";
        first.reset();
        copied.reset();
        EXPECT_TRUE(pool().isOpen()) << "open while any hold lives";
        EXPECT_EQ(pool().keptCount(), 2u);
    }
    EXPECT_FALSE(pool().isOpen());
    EXPECT_EQ(pool().keptCount(), 0u);
    { const Bitmap afterwards = painted(4); }
    EXPECT_EQ(pool().keptCount(), 0u);
}

// Workers make and give up bitmaps while the pool opens and closes under them.
TEST(PixelBufferPool, BitmapsMadeOnManyThreadsWhilePoolOpensAndClosesStartCleared) {
    std::atomic<bool> stop{false};
    std::atomic<int> dirty{0}, made{0};
    std::vector<std::thread> workers;
    // Four workers use side 8 and four use side 9, so buffers are contended within a size and must
    // not cross between sizes.
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, side = 8 + t % 2] {
            while (!stop) {
                Bitmap bitmap(side, side);
                if (!allZero(bitmap)) ++dirty;
                // Leaves every byte nonzero before the bitmap is given up, so a later owner would
                // notice a buffer that was not cleared.
                std::fill(bitmap.data(), bitmap.data() + bitmap.byteCount(), std::uint8_t{0xAB});
                ++made;
            }
        });
    for (int round = 0; round < 200; ++round) {
        const PixelBufferPool::Hold hold = pool().hold();
        // Each round holds the pool open until at least 20 more bitmaps are made, so the workers
        // really run against an open pool; 200 rounds make that 4000 or more.
        const int before = made;
        while (made < before + 20) std::this_thread::yield();
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(dirty.load(), 0);
    EXPECT_FALSE(pool().isOpen());
    EXPECT_EQ(pool().keptCount(), 0u);
}

}  // namespace
}  // namespace lumo::testing
