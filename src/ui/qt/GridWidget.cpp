#include "ui/qt/GridWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "grid/LMIconView.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/QtEventTranslation.h"
#include "ui/qt/ScreenGeometry.h"

namespace lumo {

GridWidget::GridWidget(QWidget* parent) : FocusIndifferentWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    _clock.start();
}

void GridWidget::setNeedsDisplayInRect(const Rect& rect) {
    update(widgetRectFromView(rect, height()).toAlignedRect());
}

double GridWidget::windowHeight() const { return window() ? window()->height() : height(); }

Point GridWidget::convertFromWindow(Point windowPoint) const {
    // Window point (origin bottom left of the panel) -> widget point -> view point.
    QPointF inWindow(windowPoint.x, windowHeight() - windowPoint.y);
    QPointF inWidget = window() ? QPointF(mapFrom(window(), inWindow)) : inWindow;
    return viewPointFromWidget(inWidget, height());
}

MouseEvent GridWidget::mouseEventFrom(const QMouseEvent& event) const {
    QPointF inWindow = window() ? QPointF(mapTo(window(), event.position().toPoint())) : event.position();
    MouseEvent out;
    out.locationInWindow = {inWindow.x(), windowHeight() - inWindow.y()};
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    out.timestamp = seconds();
    return out;
}

void GridWidget::setCursor(GridCursor cursor) {
    QWidget::setCursor(cursor == GridCursor::DisappearingItem ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

void GridWidget::beep() { QApplication::beep(); }

bool GridWidget::isPanelKeyWindow() const { return window() && window()->isActiveWindow(); }

void GridWidget::hidePanel() {
    if (_hidePanel) _hidePanel();
}

std::uint64_t GridWidget::currentEventModifierFlags() const {
    return modifierFlagsFromQt(QGuiApplication::keyboardModifiers());
}

std::uint32_t GridWidget::hardwareKeyModifiers() const {
    return hardwareModifiersFromQt(QGuiApplication::queryKeyboardModifiers());
}

void GridWidget::paintEvent(QPaintEvent* event) {
    if (!_painter) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterCanvas canvas(painter, height());
    std::vector<Rect> dirty;
    for (const QRect& r : event->region()) dirty.emplace_back(r.x(), height() - r.y() - r.height(), r.width(), r.height());
    _painter(canvas, dirty);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
    KeyEvent key = keyEventFromQt(*event, seconds());
    if (_routeKey && _routeKey(key)) return;
    if (_unhandledKey) _unhandledKey(key);
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
    if (_view) _view->myMouseMoved(mouseEventFrom(*event));
    if (event->buttons()) event->ignore();  // a drag on empty space moves the panel
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
    bool taken = event->button() == Qt::LeftButton && _mouseDown && _mouseDown(mouseEventFrom(*event));
    if (!taken) event->ignore();
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
    bool taken = event->button() == Qt::LeftButton && _mouseUp && _mouseUp(mouseEventFrom(*event));
    if (!taken) event->ignore();
}

void GridWidget::leaveEvent(QEvent* event) {
    if (_view) _view->mouseExited();
    QWidget::leaveEvent(event);
}

void GridWidget::wheelEvent(QWheelEvent* event) {
    if (_view) _view->scrollWheel(scrollEventFromQt(*event, seconds()));
}

}  // namespace lumo
