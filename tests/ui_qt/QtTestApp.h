#pragma once
// One QApplication for the whole test program, on the offscreen platform so that
// the tests need no display. Tests call qtTestApp() before touching Qt.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace lumo::testing {

class QtTestAppTeardown : public ::testing::Environment {
public:
    explicit QtTestAppTeardown(QApplication* app) : _app(app) {}
    void TearDown() override { delete _app; }

private:
    QApplication* _app;
};

inline QApplication& qtTestApp() {
    static int argc = 1;
    static char name[] = "test_ui_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* created = new QApplication(argc, argv);
        // Torn down after the last test, before static destructors run.
        ::testing::AddGlobalTestEnvironment(new QtTestAppTeardown(created));
        return created;
    }();
    return *app;
}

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
