/*
 * Paints the overlay view through a QPainterCanvas and fades it by animating one opacity. Each
 * animation step stores _opacity and invalidates _fadeRegion, and paintEvent applies the value to
 * the whole drawing. After a finished fade the opacity stays 0 until stopFadeOut puts it back to
 * 1.
 */
#include "ui/qt/OverlayWidget.h"

#include <QPainter>

#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"
#include "window/LMIconOverlayView.h"

namespace lumo {

OverlayWidget::OverlayWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    _fade.setStartValue(1.0);
    _fade.setEndValue(0.0);
    QObject::connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _opacity = value.toDouble();
        update(_fadeRegion);
    });
    QObject::connect(&_fade, &QVariantAnimation::finished, this, [this] {
        _opacity = 0;
        update(_fadeRegion);
        // The callback is moved out and the member cleared before the call, so a callback that
        // starts another fade does not lose the new one's handler.
        auto finished = std::move(_fadeFinished);
        _fadeFinished = nullptr;
        if (finished) finished();
    });
}

void OverlayWidget::setNeedsDisplayInRect(const Rect& rect) {
    // toAlignedRect rounds outwards: an edge span of 1.2 to 3.6 becomes 1 to 4, so partly covered
    // pixels are repainted too.
    update(widgetRectFromView(rect, height()).toAlignedRect());
}

Size OverlayWidget::measureText(const std::string& text, const TextAttributes& attributes) {
    return QPainterCanvas::measureTextOn(this, text, attributes);
}

void OverlayWidget::startFadeOut(double seconds, const Rect& drawn, std::function<void()> finished) {
    _fade.stop();
    _fadeFinished = std::move(finished);
    _fadeRegion = widgetRectFromView(drawn, height()).toAlignedRect();
    _fade.setDuration(int(seconds * 1000));
    _fade.start();
}

void OverlayWidget::stopFadeOut() {
    // Dropped before the stop, so an interrupted fade never reports that it finished.
    _fadeFinished = nullptr;
    _fade.stop();
    if (_opacity < 1) update(_fadeRegion);
    _opacity = 1;
}

void OverlayWidget::paintEvent(QPaintEvent*) {
    if (!_view) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(_opacity);
    QPainterCanvas canvas(painter, height());
    _view->drawRect(canvas);
}

}  // namespace lumo
