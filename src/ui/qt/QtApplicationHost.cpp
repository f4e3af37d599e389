#include "ui/qt/QtApplicationHost.h"

#include <QApplication>
#include <QWidget>

namespace lumo {

bool QtApplicationHost::isActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void QtApplicationHost::activateIgnoringOtherApps() {
    if (!_panel || !_panel->isVisible()) return;
    _panel->raise();
    _panel->activateWindow();
}

void QtApplicationHost::beep() { QApplication::beep(); }

void QtApplicationHost::terminate() { QCoreApplication::quit(); }

}  // namespace lumo
