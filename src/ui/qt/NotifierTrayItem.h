#pragma once
// Lumo's item on a desktop whose tray is a StatusNotifierItem host (KDE Plasma,
// GNOME with its tray extension) rather than an XEmbed tray: Qt's tray icon.
// Such a host draws the icon itself and reports only clicks, so the status
// item's view is drawn into the icon (the progress bar too), a click is a quick
// click on it and the context click opens the menu. Pressing and holding,
// dragging and dropping files are what this form lacks.

#include <QSystemTrayIcon>

#include "shell/StatusItem.h"

namespace lumo {

class NotifierTrayItem : public StatusItem {
public:
    static constexpr int kIconSide = 22;

    NotifierTrayItem();
    ~NotifierTrayItem() override;

    void setLength(double) override {}
    void setImage(ImageRef image) override;
    void setAlternateImage(ImageRef) override {}
    void setMenu(const Menu& menu) override { _menu = menu; }
    void setHighlightMode(bool) override {}
    void setView(LMStatusItemView* view) override;
    void setNeedsDisplay(bool now) override;
    Size viewSize() const override { return {double(kIconSide), double(kIconSide)}; }
    void drawStatusBarBackground(Canvas&, const Rect&, bool, bool) override {}  // the host draws its own
    void popUpStatusItemMenu(const Menu& menu) override;
    void beep() override;

    // What the host reported (Qt's activation reasons); public so that tests can play the host.
    void activated(QSystemTrayIcon::ActivationReason reason);
    const QSystemTrayIcon& trayIcon() const { return _icon; }

private:
    void redrawIcon();

    QSystemTrayIcon _icon;
    LMStatusItemView* _view = nullptr;
    ImageRef _image;
    Menu _menu;
};

}  // namespace lumo
