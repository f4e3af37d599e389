#include "ui/qt/QPainterCanvas.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "support/Image.h"
#include "support/RecordingCanvas.h"
#include "ui/qt/ScaledBitmapCache.h"
#include "ui/qt/ShadowBlur.h"

namespace lumo {

namespace {

QColor toQColor(const Color& c) { return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha)); }

QRectF toQRectF(const Rect& r) { return QRectF(r.minX(), r.minY(), r.width(), r.height()); }

QPen strokePen(const Color& c, double lineWidth) {
    // Butt ends and mitred corners: the strokes of Lumo's drawing meet square.
    QPen pen(toQColor(c), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

// The sweep from `start` to `end`: counter-clockwise (positive) unless asked otherwise,
// wrapping round once when the end lies behind the start.
double arcSweep(double start, double end, bool clockwise) {
    double sweep = end - start;
    if (clockwise) {
        while (sweep > 0) sweep -= 360;
    } else {
        while (sweep < 0) sweep += 360;
    }
    return sweep;
}

void appendArc(QPainterPath& out, const Path::Element& e) {
    double startRadians = e.startDegrees * M_PI / 180.0;
    QPointF start(e.point.x + e.radius * std::cos(startRadians), e.point.y + e.radius * std::sin(startRadians));
    if (out.elementCount() == 0) out.moveTo(start);
    QRectF box(e.point.x - e.radius, e.point.y - e.radius, 2 * e.radius, 2 * e.radius);
    // QPainterPath measures angles with y down; the path is in y-up coordinates.
    out.arcTo(box, -e.startDegrees, -arcSweep(e.startDegrees, e.endDegrees, e.clockwise));
}

}  // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, double viewHeight) : _painter(painter) {
    _painter.save();
    _painter.setRenderHint(QPainter::Antialiasing, true);
    _painter.setRenderHint(QPainter::TextAntialiasing, true);
    _painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    _painter.translate(0, viewHeight);
    _painter.scale(1, -1);
}

QPainterCanvas::~QPainterCanvas() { _painter.restore(); }

void QPainterCanvas::save() { _painter.save(); }
void QPainterCanvas::restore() { _painter.restore(); }
void QPainterCanvas::translate(double dx, double dy) { _painter.translate(dx, dy); }
void QPainterCanvas::scale(double sx, double sy) { _painter.scale(sx, sy); }

void QPainterCanvas::clipToRect(const Rect& r) { _painter.setClipRect(toQRectF(r), Qt::IntersectClip); }

void QPainterCanvas::clipToPath(const Path& p, bool evenOdd) {
    _painter.setClipPath(toQPainterPath(p, evenOdd), Qt::IntersectClip);
}

void QPainterCanvas::fillRect(const Rect& r, const Color& c) { _painter.fillRect(toQRectF(r), toQColor(c)); }

void QPainterCanvas::fillPath(const Path& p, const Color& c, bool evenOdd) {
    _painter.fillPath(toQPainterPath(p, evenOdd), toQColor(c));
}

void QPainterCanvas::strokePath(const Path& p, const Color& c, double lineWidth) {
    _painter.strokePath(toQPainterPath(p), strokePen(c, lineWidth));
}

void QPainterCanvas::drawLine(Point from, Point to, const Color& c, double lineWidth) {
    _painter.save();
    _painter.setPen(strokePen(c, lineWidth));
    _painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    _painter.restore();
}

void QPainterCanvas::drawImage(const Image& image, const Rect& destination, double opacity,
                               Interpolation interpolation) {
    if (destination.isEmpty() || opacity <= 0) return;
    opacity = std::min(opacity, 1.0);
    // The grid draws thousands of icons a frame: the usual case changes only what it
    // must and puts it back, sparing the painter a whole saved state per icon.
    if (image.bitmap() && !image.bitmap()->isEmpty() && drawCachedBitmap(image.bitmap(), destination, opacity, interpolation))
        return;
    _painter.save();
    _painter.setOpacity(_painter.opacity() * opacity);
    _painter.setRenderHint(QPainter::SmoothPixmapTransform, interpolation != Interpolation::None);
    if (image.bitmap()) drawBitmap(image, destination);
    else if (image.picture()) drawPicture(image, destination);
    _painter.restore();
}

void QPainterCanvas::drawBitmap(const Image& image, const Rect& destination) {
    const std::shared_ptr<const Bitmap>& bitmap = image.bitmap();
    if (bitmap->isEmpty()) return;
    // Wraps the pixels without copying them; the image outlives this call.
    QImage pixels = wrapBitmap(*bitmap);
    // Bitmap rows run top first, so the destination's top edge is its maxY.
    _painter.translate(destination.minX(), destination.maxY());
    _painter.scale(1, -1);
    _painter.drawImage(QRectF(0, 0, destination.width(), destination.height()), pixels);
}

bool QPainterCanvas::drawCachedBitmap(const std::shared_ptr<const Bitmap>& bitmap, const Rect& destination,
                                      double opacity, Interpolation interpolation) {
    // Only the usual case, the flipped view scaled and moved but not turned or mirrored,
    // maps a bitmap onto whole device pixels that a scaled copy can fill.
    const QTransform world = _painter.worldTransform();
    if (world.type() > QTransform::TxScale || world.m11() <= 0 || world.m22() >= 0) return false;
    QRectF onDevice = world.mapRect(toQRectF(destination));
    qreal ratio = _painter.device() ? _painter.device()->devicePixelRatioF() : 1.0;
    int width = qRound(onDevice.width() * ratio), height = qRound(onDevice.height() * ratio);
    if (width <= 0 || height <= 0) return true;  // smaller than a pixel: nothing to see
    // Icons are held at the size they are drawn: a copy of one at its own size would only
    // swap its bytes into the screen's order, and doubles what thousands of icons take.
    // The raster engine converts the few pixels of an icon as it blends them.
    const bool ownSize = width == bitmap->width() && height == bitmap->height();
    QImage scaled = ownSize ? wrapBitmap(*bitmap)
                            : ScaledBitmapCache::shared().scaled(bitmap, width, height,
                                                                 interpolation != Interpolation::None);
    const qreal outerOpacity = _painter.opacity();
    if (opacity < 1) _painter.setOpacity(outerOpacity * opacity);
    _painter.setWorldTransform(QTransform());
    // Placed on whole device pixels and as large as the copy, so nothing is scaled again
    // (a target of the copy's own size needs no device pixel ratio set on the shared copy).
    QPointF topLeft(qRound(onDevice.left() * ratio) / ratio, qRound(onDevice.top() * ratio) / ratio);
    _painter.drawImage(QRectF(topLeft, QSizeF(width / ratio, height / ratio)), scaled);
    _painter.setWorldTransform(world);
    if (opacity < 1) _painter.setOpacity(outerOpacity);
    return true;
}

void QPainterCanvas::drawPicture(const Image& image, const Rect& destination) {
    Size size = image.size();
    if (!(size.width > 0) || !(size.height > 0)) return;
    // A picture is drawn in its own y-up rectangle (0, 0, size), like any core view.
    _painter.translate(destination.minX(), destination.minY());
    _painter.scale(destination.width() / size.width, destination.height() / size.height);
    _painter.setClipRect(QRectF(0, 0, size.width, size.height), Qt::IntersectClip);
    image.picture()->replay(*this);
}

QFont QPainterCanvas::fontFor(const TextAttributes& attributes) const { return fontOn(_painter.device(), attributes); }

QFont QPainterCanvas::fontOn(const QPaintDevice* device, const TextAttributes& attributes) {
    QFont font = attributes.fontFamily.empty() ? QFont() : QFont(QString::fromStdString(attributes.fontFamily));
    int dpi = device ? device->logicalDpiY() : 72;
    font.setPointSizeF(attributes.pointSize * 72.0 / (dpi > 0 ? dpi : 72));
    font.setBold(attributes.bold);
    return font;
}

Size QPainterCanvas::measureText(const std::string& text, const TextAttributes& attributes) {
    return measureTextOn(_painter.device(), text, attributes);
}

Size QPainterCanvas::measureTextOn(const QPaintDevice* device, const std::string& text, const TextAttributes& attributes) {
    QFontMetricsF metrics(fontOn(device, attributes), device);
    return {metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))), metrics.height()};
}

void QPainterCanvas::drawText(const std::string& text, Point origin, const TextAttributes& attributes) {
    QFont font = fontFor(attributes);
    QFontMetricsF metrics(font, _painter.device());
    QString string = QString::fromUtf8(text.data(), qsizetype(text.size()));
    _painter.save();
    _painter.setFont(font);
    // Upright text whose measured box has its bottom-left corner at the origin: the
    // box's bottom is the baseline's descent below it.
    _painter.translate(origin.x, origin.y);
    _painter.scale(1, -1);
    QPointF baseline(0, -metrics.descent());
    if (attributes.shadowColor.alpha > 0) drawTextShadow(string, font, metrics, baseline, attributes);
    _painter.setPen(toQColor(attributes.color));
    _painter.drawText(baseline, string);
    _painter.restore();
}

void QPainterCanvas::drawTextShadow(const QString& text, const QFont& font, const QFontMetricsF& metrics,
                                    QPointF baseline, const TextAttributes& attributes) {
    // Upright local coordinates here: the core's y-up offset points the other way.
    QPointF offset(attributes.shadowOffset.width, -attributes.shadowOffset.height);
    if (attributes.shadowBlur <= 0) {
        _painter.setPen(toQColor(attributes.shadowColor));
        _painter.drawText(baseline + offset, text);
        return;
    }
    // The blur reaches about three standard deviations; a shadow's blur radius counts two of them.
    double sigma = attributes.shadowBlur / 2;
    int pad = static_cast<int>(std::ceil(3 * sigma)) + 1;
    QSizeF box(metrics.horizontalAdvance(text), metrics.height());
    QImage mask(static_cast<int>(std::ceil(box.width())) + 2 * pad, static_cast<int>(std::ceil(box.height())) + 2 * pad,
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    // The same DPI as the device, so that the font has the same size in the mask.
    int dpi = _painter.device() ? _painter.device()->logicalDpiY() : 72;
    mask.setDotsPerMeterX(qRound(dpi / 0.0254));
    mask.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::TextAntialiasing, true);
        maskPainter.setFont(font);
        maskPainter.setPen(toQColor(attributes.shadowColor));
        maskPainter.drawText(QPointF(pad, pad + metrics.ascent()), text);
    }
    blurImage(mask, sigma);
    // The mask's top-left lies `pad` above and left of the text box, whose top is `height` above its bottom.
    _painter.drawImage(QPointF(baseline.x() - pad, baseline.y() + metrics.descent() - box.height() - pad) + offset, mask);
}

QPainterPath QPainterCanvas::toQPainterPath(const Path& path, bool evenOdd) {
    QPainterPath out;
    out.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
            case Path::Op::MoveTo: out.moveTo(e.point.x, e.point.y); break;
            case Path::Op::LineTo:
                if (out.elementCount() == 0) out.moveTo(e.point.x, e.point.y);
                else out.lineTo(e.point.x, e.point.y);
                break;
            case Path::Op::Arc: appendArc(out, e); break;
            case Path::Op::Close: out.closeSubpath(); break;
        }
    }
    return out;
}

}  // namespace lumo
