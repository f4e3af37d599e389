/*
 * Draws a small button whose glyph and colour are both derived from its image name, and turns
 * mouse events into clicked(). The handlers only change _hovered, _down or _imageName and ask for
 * a repaint; paintEvent works out the look afresh from those three.
 */
#include "ui/qt/PanelButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumo {

namespace {

enum class Glyph { None, Close, Gear };

Glyph glyphOf(const std::string& name) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (name.rfind("close_button_", 0) == 0) return Glyph::Close;
    if (name.rfind("gear_button_", 0) == 0) return Glyph::Gear;
    return Glyph::None;
}

QColor colourOf(const std::string& name) {
    // Only the "_black" ending gives black; every other name is drawn white.
    return name.ends_with("_black") ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void drawClose(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(QPen(colour, 1.5));
    // In a 16 pixel box the circle spans 1 to 15, which keeps the outer half of the 1.5 wide pen
    // inside the widget; the cross spans 5 to 11.
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    const QRectF cross = box.adjusted(5, 5, -5, -5);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
}

void drawGear(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF centre = box.center();
    // For a 16 pixel box the radii are 7.5, 5.4 and 2.4.
    const double outer = box.width() / 2 - 0.5, inner = outer * 0.72, hole = outer * 0.32;
    constexpr int kTeeth = 8;
    QPainterPath gear;
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Each tooth: two corners at the outer radius, then two at the inner one.
        const double angle = (double(i) - 0.5) * M_PI * 2 / (kTeeth * 4);
        // The 32 points lie 11.25 degrees apart. The half-step shift puts points 0 and 1 at -5.625
        // and +5.625 degrees, so the first tooth is centred on angle 0; points 2 and 3 then form
        // the gap.
        const double radius = (i % 4 < 2) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0) gear.moveTo(point);
        else gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, hole, hole);
    // Odd-even filling leaves the inner ellipse unpainted, so the background shows through the
    // hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(gear);
}

}  // namespace

PanelButton::PanelButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSide, kSide);
    setCursor(Qt::ArrowCursor);
}

void PanelButton::setImageName(const std::string& name) {
    _imageName = name;
    update();
}

void PanelButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// Taken, so that a press on a button never drags the panel.
void PanelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        _down = true;
        update();
    }
    event->accept();
}

void PanelButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_down) return;
    _down = false;
    update();
    // Qt keeps sending the mouse events to the pressed widget, so the release can land outside it;
    // that cancels the click. _down is already cleared here, so a slot sees the button released.
    if (rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

void PanelButton::paintEvent(QPaintEvent*) {
    const Glyph glyph = glyphOf(_imageName);
    if (glyph == Glyph::None) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Quieter than the labels until the pointer is on it; darker while pressed.
    p.setOpacity(_down ? 0.5 : _hovered ? 1.0 : 0.75);
    const QRectF box(0, 0, width(), height());
    if (glyph == Glyph::Close) drawClose(p, box, colourOf(_imageName));
    else drawGear(p, box, colourOf(_imageName));
}

}  // namespace lumo
