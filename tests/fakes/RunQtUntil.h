#pragma once
// Runs the Qt event loop until a condition holds, for tests on any Qt platform.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace lumo::testing {

// Runs the Qt event loop until `done` answers true or `realTimeoutMs` of real time
// pass (a safety net, never a measurement); true when `done` was met.
inline bool runQtUntil(const std::function<bool()>& done, int realTimeoutMs = 10000) {
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > realTimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
    }
    return true;
}

}  // namespace lumo::testing
