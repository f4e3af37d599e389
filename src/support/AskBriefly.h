#pragma once
// Waiting for what another thread is about to do. A waiter that went to sleep at once
// would add its own wake-up to the wait, which on some virtual machines costs more
// than the wait itself; so it first keeps asking for a short while, giving way to the
// other threads between asks, and sleeps only when that was not enough.

#include <chrono>
#include <thread>

namespace lumo {

// Asks `ready` until it answers true (true) or `span` has passed (false).
template <class Ready>
bool askBriefly(std::chrono::steady_clock::duration span, Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + span;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::yield();
    }
}

}  // namespace lumo
