#pragma once
// Runs the GLib main context (the one Qt's loop and Lumo's X connections use)
// until a condition holds, for tests of services that have no Qt.

#include <glib.h>

#include <chrono>
#include <functional>

namespace lumo::testing {

// Until `done` or a generous real-time safety net; answers whether `done` held.
inline bool pumpUntil(const std::function<bool()>& done, int safetyMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(safetyMs);
    // A periodic wake-up so that the safety net is looked at even when nothing arrives.
    guint wake = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = false;
    while (!(met = done()) && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wake);
    return met;
}

// Runs the context for about `ms` milliseconds, to show that nothing comes.
inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

}  // namespace lumo::testing
