/*
 * Shares a fixed number of bytes among threads with a counter, a mutex and a condition variable. A
 * reservation gives its bytes back when it is destroyed or assigned over, which wakes the waiting
 * threads. The budget must outlive its reservations, as each keeps a bare pointer to it.
 */
#include "support/MemoryBudget.h"

#include <algorithm>
#include <utility>

namespace lumo {

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : _budget(std::exchange(other._budget, nullptr)), _bytes(std::exchange(other._bytes, 0)) {}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        // The old bytes go back only after the new reservation was made: with a total of 100,
        // replacing 60 by 50 first waits for 50 free.
        if (_budget) _budget->release(_bytes);
        _budget = std::exchange(other._budget, nullptr);
        _bytes = std::exchange(other._bytes, 0);
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation() {
    if (_budget) _budget->release(_bytes);
}

MemoryBudget::Reservation MemoryBudget::reserve(std::uint64_t bytes) {
    if (bytes > _total) return {};
    std::unique_lock lock(_mutex);
    // The subtraction cannot wrap, as _inUse stays within _total; adding `bytes` to _inUse could
    // overflow.
    _freed.wait(lock, [&] { return _total - _inUse >= bytes; });
    _inUse += bytes;
    _peak = std::max(_peak, _inUse);
    return Reservation(this, bytes);
}

void MemoryBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard lock(_mutex);
        _inUse -= bytes;
    }
    // Waiters want different amounts, so waking just one might pick a request that still does not
    // fit.
    _freed.notify_all();
}

std::uint64_t MemoryBudget::inUse() const {
    std::lock_guard lock(_mutex);
    return _inUse;
}

std::uint64_t MemoryBudget::peak() const {
    std::lock_guard lock(_mutex);
    return _peak;
}

}  // namespace lumo
