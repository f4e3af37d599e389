/*
 * Recycles byte buffers by exact size while at least one Hold lives. Holds are counted under the
 * mutex; giveBack files a buffer under its size, take pops one and zeroes it, and the end of the
 * last hold frees the rest. The atomic flag spares callers the lock while the pool is closed.
 */
#include "support/PixelBufferPool.h"

#include <algorithm>
#include <utility>

namespace lumo {

PixelBufferPool::Hold::Hold(const Hold& other) : _pool(other._pool) {
    if (_pool) _pool->addHold();
}

PixelBufferPool::Hold& PixelBufferPool::Hold::operator=(const Hold& other) {
    // The new hold is counted before the old one ends, so assigning a hold to itself can't bring
    // the count to zero and free the buffers.
    if (other._pool) other._pool->addHold();
    if (_pool) _pool->endHold();
    _pool = other._pool;
    return *this;
}

PixelBufferPool::Hold::~Hold() {
    if (_pool) _pool->endHold();
}

PixelBufferPool& PixelBufferPool::shared() {
    static PixelBufferPool* pool = new PixelBufferPool();
    return *pool;
}

PixelBufferPool::Hold PixelBufferPool::hold() {
    addHold();
    // This constructor doesn't count, so the hold was added first.
    return Hold(this);
}

PixelBufferPool::Hold PixelBufferPool::holdIfOpen() {
    std::lock_guard lock(_mutex);
    if (_holds == 0) return Hold();
    ++_holds;
    return Hold(this);
}

void PixelBufferPool::addHold() {
    std::lock_guard lock(_mutex);
    if (_holds++ == 0) _open.store(true, std::memory_order_release);
}

void PixelBufferPool::endHold() {
    std::unordered_map<std::size_t, std::vector<Buffer>> untaken;
    {
        std::lock_guard lock(_mutex);
        if (--_holds > 0) return;
        _open.store(false, std::memory_order_release);
        untaken.swap(_kept);
    }
    // freed here, outside the lock
}

PixelBufferPool::Buffer PixelBufferPool::take(std::size_t byteCount) {
    if (byteCount > 0 && isOpen()) {
        Buffer buffer;
        {
            std::lock_guard lock(_mutex);
            auto found = _kept.find(byteCount);
            if (found != _kept.end() && !found->second.empty()) {
                buffer = std::move(found->second.back());
                found->second.pop_back();
            }
        }
        if (!buffer.empty()) {
            std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
            return buffer;
        }
    }
    return Buffer(byteCount, 0);
}

void PixelBufferPool::giveBack(Buffer&& buffer) {
    if (buffer.empty() || !isOpen()) return;
    std::lock_guard lock(_mutex);
    // The last hold may have ended since isOpen() was read; a buffer kept now would stay until
    // some later hold ended.
    if (_holds == 0) return;
    const std::size_t size = buffer.size();
    _kept[size].push_back(std::move(buffer));
}

std::size_t PixelBufferPool::keptCount() const {
    std::lock_guard lock(_mutex);
    std::size_t count = 0;
    for (const auto& [size, buffers] : _kept) count += buffers.size();
    return count;
}

}  // namespace lumo
