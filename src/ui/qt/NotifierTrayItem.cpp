/*
 * Draws the status item into a small pixmap and gives it to Qt's tray icon, anew each time the
 * image, the view or a display request calls for it. A view takes precedence over the image, and
 * also supplies the menu and receives the clicks. The view is held by plain pointer, so it must
 * stay alive until setView replaces it.
 */
#include "ui/qt/NotifierTrayItem.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "shell/LMStatusItemView.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/QtMenuPresenter.h"

namespace lumo {

NotifierTrayItem::NotifierTrayItem() {
    _icon.setToolTip(QStringLiteral("Lumo"));
    QObject::connect(&_icon, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
        activated(reason);
    });
    redrawIcon();
    _icon.show();
}

NotifierTrayItem::~NotifierTrayItem() { _icon.hide(); }

void NotifierTrayItem::setImage(ImageRef image) {
    _image = std::move(image);
    redrawIcon();
}

void NotifierTrayItem::setView(LMStatusItemView* view) {
    _view = view;
    redrawIcon();
}

void NotifierTrayItem::setNeedsDisplay(bool) { redrawIcon(); }

void NotifierTrayItem::redrawIcon() {
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterCanvas canvas(painter, kIconSide);
        if (_view) {
            _view->drawRect(canvas);
        } else if (_image) {
            const Rect bounds{0, 0, double(kIconSide), double(kIconSide)};
            static_cast<Canvas&>(canvas).drawImage(*_image, centerRect({{0, 0}, _image->size()}, bounds, true), 1.0);
        }
    }
    _icon.setIcon(QIcon(pixmap));
}

void NotifierTrayItem::activated(QSystemTrayIcon::ActivationReason reason) {
    const MouseEvent inside{{kIconSide / 2.0, kIconSide / 2.0}, 0, 0};
    // With a view only the context click opens the menu; without one a plain or double click does
    // too. A middle click does nothing either way. The branch that sends the mouse events is
    // therefore reached only with a view.
    const bool menuClick = reason == QSystemTrayIcon::Context || !_view;
    if (menuClick && reason != QSystemTrayIcon::MiddleClick) {
        popUpStatusItemMenu(_view ? _view->menu() : _menu);
    } else if (reason == QSystemTrayIcon::Trigger) {
        // The host reports a click once it is over: a quick one.
        _view->mouseDown(inside);
        _view->mouseUp(inside);
    }
}

void NotifierTrayItem::popUpStatusItemMenu(const Menu& menu) {
    if (menu.empty()) return;
    QMenu popUp;
    popUp.setWindowTitle(QStringLiteral("Lumo Status Item Menu"));
    fillQMenu(popUp, menu);
    // Blocks until the menu closes, which lets the menu live on the stack.
    popUp.exec(QCursor::pos());
}

void NotifierTrayItem::beep() { QApplication::beep(); }

}  // namespace lumo
