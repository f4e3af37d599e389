#pragma once
// The one polling loop of the tests that wait on other processes (X servers,
// window managers, programs under test): ask, sleep a little, ask again with a
// longer sleep, up to a deadline. The answer is what a test asserts, never the
// time it took.

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace lumo::testing {

// Asks `condition` until it holds or `timeout` passes, sleeping `firstPause` after
// the first no and twice as long after each next one, `longestPause` at the most.
// Answers the condition's last answer (it is asked once more at the deadline).
inline bool pollWithBackOff(const std::function<bool()>& condition, std::chrono::duration<double> timeout,
                            std::chrono::microseconds firstPause, std::chrono::microseconds longestPause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    std::chrono::microseconds pause = firstPause;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, longestPause);
    }
    return true;
}

}  // namespace lumo::testing
