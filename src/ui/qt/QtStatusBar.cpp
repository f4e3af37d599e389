/*
 * Chooses the kind of tray item by asking, at each call, whether the X11 tray connection has a
 * manager window. An item made earlier keeps its kind, so the caller has to build another when the
 * tray changes.
 */
#include "ui/qt/QtStatusBar.h"

#include <QSystemTrayIcon>

#include "ui/qt/NotifierTrayItem.h"
#include "ui/qt/TrayItemWidget.h"

namespace lumo {

QtStatusBar::QtStatusBar() = default;

bool QtStatusBar::hasXEmbedTray() const { return _tray.isConnected() && _tray.manager() != XCB_NONE; }

bool QtStatusBar::isAvailable() const { return hasXEmbedTray() || QSystemTrayIcon::isSystemTrayAvailable(); }

std::unique_ptr<StatusItem> QtStatusBar::statusItemWithVariableLength() {
    if (!hasXEmbedTray()) {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
        return std::make_unique<NotifierTrayItem>();
    }
    auto item = std::make_unique<TrayItemWidget>(_tray);
    if (!item->dock()) return nullptr;
    return item;
}

double QtStatusBar::thickness() const {
    auto tray = _tray.rootGeometry(_tray.manager());
    return tray && tray->height > 0 ? tray->height : TrayItemWidget::kDefaultThickness;
}

void QtStatusBar::setTrayChangedHandler(std::function<void()> handler) {
    _tray.setManagerChangedHandler([this, handler = std::move(handler)] {
        // A lost tray is reported at once and cancels a pending wait: one that comes and goes
        // within the delay is reported only for its loss.
        if (_tray.manager() == XCB_NONE) {
            _settle.cancel();
            handler();
        } else {
            _settle.start(kNewTraySettleDelay, handler);
        }
    });
}

}  // namespace lumo
