#include "ui/qt/OverlayWidget.h"

#include <QPainter>

#include "ui/qt/QPainterCanvas.h"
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
        update();
    });
    QObject::connect(&_fade, &QVariantAnimation::finished, this, [this] {
        hide();
        _opacity = 1;
        auto finished = std::move(_fadeFinished);
        _fadeFinished = nullptr;
        if (finished) finished();
    });
}

void OverlayWidget::startFadeOut(double seconds, std::function<void()> finished) {
    _fade.stop();
    _fadeFinished = std::move(finished);
    _fade.setDuration(int(seconds * 1000));
    _fade.start();
}

void OverlayWidget::stopFadeOut() {
    _fadeFinished = nullptr;
    _fade.stop();
    _opacity = 1;
    show();
    update();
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
