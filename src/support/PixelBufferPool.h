#pragma once
// Pixel buffers kept for reuse while the icons are loaded again. A reload gives up
// every record's bitmap and then makes as many of the same size; freed, their
// memory would go back to the system, and the new bitmaps would fault it in anew,
// which on some machines costs more than decoding the icons. While the pool is
// held, a bitmap given up leaves its buffer here and a new bitmap of that size
// takes it; when the last hold ends, the buffers nobody took are freed.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lumo {

class PixelBufferPool {
public:
    using Buffer = std::vector<std::uint8_t>;

    // Keeps the pool open while it lives; copies count as holds of their own.
    class Hold {
    public:
        Hold() = default;
        Hold(const Hold& other);
        Hold& operator=(const Hold& other);
        ~Hold();
        bool holds() const { return _pool != nullptr; }

    private:
        friend class PixelBufferPool;
        explicit Hold(PixelBufferPool* pool) : _pool(pool) {}
        PixelBufferPool* _pool = nullptr;
    };

    // Never destroyed: bitmaps may be given up while the process exits.
    static PixelBufferPool& shared();

    PixelBufferPool() = default;
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    // Opens the pool until this hold and every other one has ended.
    Hold hold();
    // Another hold of a pool that is open; an empty hold when it is closed.
    Hold holdIfOpen();
    bool isOpen() const { return _open.load(std::memory_order_acquire); }

    // A buffer of `byteCount` zero bytes: a kept one of that size when there is one.
    Buffer take(std::size_t byteCount);
    // Kept while the pool is open; otherwise left to the caller to free.
    void giveBack(Buffer&& buffer);
    std::size_t keptCount() const;

private:
    void addHold();
    void endHold();

    mutable std::mutex _mutex;
    std::size_t _holds = 0;
    // Whether _holds > 0, for a look without the lock: every bitmap made or given up
    // asks, and the pool is closed nearly always.
    std::atomic<bool> _open{false};
    std::unordered_map<std::size_t, std::vector<Buffer>> _kept;
};

}  // namespace lumo
