#include "ui/qt/StatsControlWidget.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"
#include "window/LMStatsControl.h"

namespace lumo {

StatsControlWidget::StatsControlWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

Size StatsControlWidget::measureText(const std::string& text, const TextAttributes& attributes) {
    return QPainterCanvas::measureTextOn(this, text, attributes);
}

Rect StatsControlWidget::frame() const {
    // Only x, the width and the height matter to the bar; y is kept in the widget's own sense.
    return Rect(x(), y(), width(), height());
}

double StatsControlWidget::superviewWidth() const { return parentWidget() ? parentWidget()->width() : width(); }

void StatsControlWidget::setFrameSize(Size size) {
    resize(int(std::lround(size.width)), int(std::lround(size.height)));
}

Point StatsControlWidget::viewPoint(const QPointF& widgetPoint) const { return viewPointFromWidget(widgetPoint, height()); }

void StatsControlWidget::paintEvent(QPaintEvent*) {
    if (!_control) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterCanvas canvas(painter, height());
    _control->drawRect(canvas);
}

void StatsControlWidget::mousePressEvent(QMouseEvent* event) {
    // Taken, so that the press does not reach the panel and drag it.
    if (_control && event->button() == Qt::LeftButton) _control->mouseDown(viewPoint(event->position()));
    event->accept();
}

void StatsControlWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!_control) return;
    if (event->buttons() & Qt::LeftButton) _control->mouseDragged(viewPoint(event->position()));
    else _control->mouseMoved(viewPoint(event->position()));
    event->accept();
}

void StatsControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (_control && event->button() == Qt::LeftButton) _control->mouseUp(viewPoint(event->position()));
    event->accept();
}

void StatsControlWidget::leaveEvent(QEvent* event) {
    if (_control) _control->mouseExited();
    QWidget::leaveEvent(event);
}

// The bar must accept a drag to go on hearing about it; it refuses every drop.
void StatsControlWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (_control) _control->dragEntered(viewPoint(event->position()));
    event->acceptProposedAction();
}

void StatsControlWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (_control) _control->dragMovedOver(viewPoint(event->position()));
    event->ignore(QRect());  // no drop here, but keep sending moves
}

void StatsControlWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    if (_control) _control->dragExited();
    event->accept();
}

void StatsControlWidget::dropEvent(QDropEvent* event) {
    if (_control) _control->dragEnded();
    event->ignore();
}

}  // namespace lumo
