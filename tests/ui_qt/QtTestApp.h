#pragma once
// One QApplication for the whole test program, on the offscreen platform so that
// the tests need no display. Tests call qtTestApp() before touching Qt.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "fakes/RunQtUntil.h"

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

}  // namespace lumo::testing
