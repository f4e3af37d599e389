#pragma once
// The desktop's tray for the controller: an XEmbed system tray when one runs
// (its items are TrayItemWidgets), else a StatusNotifierItem host through Qt's
// tray icon (NotifierTrayItem). When an XEmbed tray comes or goes, the change
// handler runs so that the item can be built again (docked into the new tray,
// or moved to the gear button while there is none).

#include <functional>
#include <memory>

#include "platform/linux/X11SystemTray.h"
#include "shell/StatusItem.h"
#include "support/RunLoop.h"

namespace lumo {

class QtStatusBar : public StatusBar {
public:
    QtStatusBar();
    bool isAvailable() const override;
    // Both forms show the view: the notifier host as the icon it draws and the clicks it reports.
    bool supportsViews() const override { return true; }
    std::unique_ptr<StatusItem> statusItemWithVariableLength() override;
    double thickness() const override;
    void setTrayChangedHandler(std::function<void()> handler);

    // A tray that has just started lays out what docks at once with no room for it;
    // the item waits this long for a new tray.
    static constexpr double kNewTraySettleDelay = 0.5;

private:
    bool hasXEmbedTray() const;

    mutable X11SystemTray _tray;
    OneShotTimer _settle;
};

}  // namespace lumo
