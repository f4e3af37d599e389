#include "ui/qt/QtStatusBar.h"

#include "ui/qt/TrayItemWidget.h"

namespace lumo {

QtStatusBar::QtStatusBar() = default;

bool QtStatusBar::isAvailable() const { return _tray.isConnected() && _tray.manager() != XCB_NONE; }

std::unique_ptr<StatusItem> QtStatusBar::statusItemWithVariableLength() {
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
        if (_tray.manager() == XCB_NONE) {
            _settle.cancel();
            handler();
        } else {
            _settle.start(kNewTraySettleDelay, handler);
        }
    });
}

}  // namespace lumo
