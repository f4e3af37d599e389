#include "ui/qt/QtApplicationHost.h"

#include <QApplication>

#include "platform/linux/DefaultApplication.h"
#include "ui/qt/ApplicationActivity.h"
#include "ui/qt/PanelWindow.h"

namespace lumo {

bool QtApplicationHost::isActive() const {
    if (_activity) return _activity->isActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void QtApplicationHost::activateIgnoringOtherApps() {
    // A panel ordered out is still shown as far as Qt knows; it is brought forward when shown.
    if (!_panel || !_panel->isVisible()) return;
    _panel->raise();
    _panel->activateWindow();
}

void QtApplicationHost::beep() { QApplication::beep(); }

void QtApplicationHost::terminate() { QCoreApplication::quit(); }

OpenResult QtApplicationHost::openURL(const std::string& url) { return openWithDefaultApplication(url); }

}  // namespace lumo
