#pragma once
// The catalog's hold on its live watch: the watch calls back into the catalog,
// so it is stopped before the catalog is gone.

#include "platform/DirectoryWatch.h"

namespace lumo {

struct DiscoveryQueryHandle {
    DirectoryWatch* watch = nullptr;  // not owned
    bool started = false;

    DiscoveryQueryHandle() = default;
    ~DiscoveryQueryHandle() { stop(); }
    DiscoveryQueryHandle(const DiscoveryQueryHandle&) = delete;
    DiscoveryQueryHandle& operator=(const DiscoveryQueryHandle&) = delete;

    void stop() {
        if (watch && started) watch->stop();
        started = false;
    }
};

}  // namespace lumo
