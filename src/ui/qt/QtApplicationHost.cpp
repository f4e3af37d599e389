#include "ui/qt/QtApplicationHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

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

bool QtApplicationHost::openURL(const std::string& url) {
    QString text = QString::fromStdString(url);
    QUrl address = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
    return address.isValid() && QDesktopServices::openUrl(address);
}

}  // namespace lumo
