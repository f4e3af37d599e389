#pragma once
// The core's Canvas drawn with QPainter. The core draws with the origin at the
// bottom left and y up; the painter's device has it at the top left with y down,
// so the canvas flips once at construction and turns text and bitmaps upright
// again where they are drawn.

#include <QFont>
#include <QPainterPath>

#include <memory>

#include "support/Bitmap.h"
#include "support/Canvas.h"

class QFontMetricsF;
class QPaintDevice;
class QPainter;

namespace lumo {

class QPainterCanvas : public Canvas {
public:
    // Draws into `painter` for a view `viewHeight` points tall. The painter's state is
    // restored when the canvas goes.
    QPainterCanvas(QPainter& painter, double viewHeight);
    ~QPainterCanvas() override;
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void clipToRect(const Rect& r) override;
    void clipToPath(const Path& p, bool evenOdd) override;

    void fillRect(const Rect& r, const Color& c) override;
    void fillPath(const Path& p, const Color& c, bool evenOdd) override;
    void strokePath(const Path& p, const Color& c, double lineWidth) override;
    void drawLine(Point from, Point to, const Color& c, double lineWidth) override;
    void drawImage(const Image& image, const Rect& destination, double opacity,
                   Interpolation interpolation) override;
    void drawText(const std::string& text, Point origin, const TextAttributes& attributes) override;
    Size measureText(const std::string& text, const TextAttributes& attributes) override;

    // The size of text as a canvas on `device` would measure it, outside of painting
    // (a view that lays itself out before it draws).
    static Size measureTextOn(const QPaintDevice* device, const std::string& text, const TextAttributes& attributes);
    static QFont fontOn(const QPaintDevice* device, const TextAttributes& attributes);

    // The path in the core's coordinates (y up), as QPainter draws it under the flip.
    static QPainterPath toQPainterPath(const Path& path, bool evenOdd = false);

private:
    // A font whose size in device pixels equals the point size: Lumo's points
    // are the device's logical pixels, whatever DPI the screen reports.
    QFont fontFor(const TextAttributes& attributes) const;
    void drawBitmap(const Image& image, const Rect& destination);
    // Draws a copy scaled to the device pixels it covers, at `opacity` times the
    // painter's; false when the transform does not allow it (then the bitmap is drawn
    // scaled by the painter).
    bool drawCachedBitmap(const std::shared_ptr<const Bitmap>& bitmap, const Rect& destination, double opacity,
                          Interpolation interpolation);
    void drawPicture(const Image& image, const Rect& destination);
    // A sharp shadow is the text again at the offset; a blurred one is drawn into a
    // mask, blurred and laid under the text.
    void drawTextShadow(const QString& text, const QFont& font, const QFontMetricsF& metrics, QPointF baseline,
                        const TextAttributes& attributes);

    QPainter& _painter;
};

}  // namespace lumo
