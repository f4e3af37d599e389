#pragma once
// Lumo's item in an XEmbed system tray: a small window of its own that the tray
// takes in. It is the host of an LMStatusItemView (which draws it and gets its
// clicks, drags and dropped files), or, without one, a plain icon whose every
// click opens its menu.

#include <QWidget>
#include <xcb/xcb.h>

#include "shell/StatusItem.h"

namespace lumo {

class X11SystemTray;

class TrayItemWidget : public QWidget, public StatusItem {
public:
    // Sizes in the tray's pixels, whatever Qt's scale: a tray has slots of its own
    // height (say 24), and the item draws itself in those pixels.
    static constexpr int kDefaultThickness = 22;
    // The icon and its padding: known before docking, since a tray sizes its
    // slot from the size hints it finds when it takes the window in.
    static constexpr int kDefaultLength = 24;

    explicit TrayItemWidget(X11SystemTray& tray);
    ~TrayItemWidget() override;

    // Asks the tray to take the item in and shows it; false when there is no tray.
    bool dock();

    void setLength(double points) override;
    void setImage(ImageRef image) override;
    void setAlternateImage(ImageRef image) override;
    void setMenu(const Menu& menu) override;
    void setHighlightMode(bool on) override;
    void setView(LMStatusItemView* view) override;
    void setNeedsDisplay(bool now) override;
    Size viewSize() const override;
    void drawStatusBarBackground(Canvas& canvas, const Rect& bounds, bool highlighted, bool dark) override;
    void popUpStatusItemMenu(const Menu& menu) override;
    void beep() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void drawPlainItem(Canvas& canvas);
    QSize logicalSizeFor(int trayWidth, int trayHeight) const;
    void fitToTrayPixels();
    QSizeF traySize() const;  // the window's size in device pixels
    xcb_atom_t xembedAtom();  // on Qt's connection, asked once

    X11SystemTray& _tray;
    LMStatusItemView* _view = nullptr;
    ImageRef _image, _alternateImage;
    Menu _menu;
    bool _highlightMode = false;
    bool _plainMenuOpen = false;
    int _length = kDefaultLength;
    bool _askedForLength = false;
    // Once the tray holds the window, Qt no longer knows where it is: its geometry
    // is the tray's to set, and the item only says what size it wants.
    bool _docked = false;
    xcb_atom_t _xembed = 0;  // XCB_NONE until asked
};

}  // namespace lumo
