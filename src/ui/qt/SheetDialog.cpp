/*
 * Places a frameless dialog over its parent's window and keeps it there. attach() sizes, positions
 * and shows it; from then on an event filter on the parent's window repeats the placement, using
 * the stored offset, whenever that window moves or resizes.
 */
#include "ui/qt/SheetDialog.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace lumo {

namespace {
constexpr Qt::WindowFlags kAbovePanelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
}

SheetDialog::SheetDialog(QWidget* parentWindow, const QString& title) : QDialog(parentWindow, kAbovePanelFlags) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(false);
}

void SheetDialog::attach(int topOffset) {
    // Sized first, because the centring in placeOnParent() uses width().
    adjustSize();
    _topOffset = topOffset;
    // Attaching again is harmless: Qt keeps a filter object once per watched object. detach()
    // leaves it installed, so eventFilter() checks visibility.
    if (QWidget* parent = parentWindow()) parent->installEventFilter(this);
    placeOnParent();
    showAboveThePanel(this);
}

QWidget* SheetDialog::parentWindow() const { return parentWidget() ? parentWidget()->window() : nullptr; }

void SheetDialog::placeOnParent() {
    QWidget* parent = parentWindow();
    QPoint origin(0, 0);
    if (parent) {
        QRect frame = parent->frameGeometry();
        origin = QPoint(frame.x() + (frame.width() - width()) / 2, frame.top() + _topOffset);
        if (QScreen* screen = parent->screen()) {
            // A sheet longer than the room below the bar hangs past the panel; only the
            // screen's edge lifts it, to end on the edge's last pixel row (QRect's bottom()
            // and right() are that row and column, not one past them).
            QRect area = screen->availableGeometry();
            const int lastX = area.x() + area.width() - width(), lastY = area.y() + area.height() - height();
            // std::clamp needs low <= high; the max ensures it when the sheet is wider than the
            // screen, which then starts at the left edge. With area x 0, width 1920 and a 400 wide
            // sheet, x stays within 0 to 1520.
            origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), lastX)));
            origin.setY(std::clamp(origin.y(), area.top(), std::max(area.top(), lastY)));
        }
    }
    move(origin);
}

bool SheetDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool parentChanged = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (parentChanged && watched == parentWindow() && isVisible()) placeOnParent();
    return QDialog::eventFilter(watched, event);
}

void SheetDialog::detach() { hide(); }

void SheetDialog::reject() {
    // With a handler set, the sheet stays open until the handler hides it.
    if (_cancel) _cancel();
    else QDialog::reject();
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void showAboveThePanel(QWidget* window) {
    Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
    // Changing the flags hides a visible window, so it is done only when they differ, and before
    // show().
    if (window->windowFlags() != flags) window->setWindowFlags(flags);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace lumo

namespace lumo {

void handFocusBackTo(QWidget* widget) {
    QWidget* window = widget ? widget->window() : nullptr;
    if (window && window->isVisible()) window->activateWindow();
}

}  // namespace lumo
