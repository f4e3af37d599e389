/*
 * Rasterises an image through QPainter into a cleared RGBA buffer, then copies that buffer into a
 * Bitmap; a size without area yields null.
 */
#include "ui/qt/OffscreenImageRenderer.h"

#include <QImage>
#include <QPainter>

#include <cstring>

#include "color/BitmapImageRep.h"
#include "ui/qt/QPainterCanvas.h"

namespace lumo {

std::shared_ptr<const Bitmap> renderImageToBitmap(const Image& image, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    QImage raster(width, height, QImage::Format_RGBA8888_Premultiplied);
    raster.fill(Qt::transparent);
    {
        // The block ends the painter before its pixels are read below.
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterCanvas canvas(painter, height);
        canvas.drawImage(image, Rect(0, 0, width, height), 1.0, Interpolation::High);
    }
    auto bitmap = std::make_shared<Bitmap>(width, height);
    // Asking both sides for each row's address keeps the copy independent of stride; a row of
    // width 10 is 40 bytes.
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap->pixel(0, y), raster.constScanLine(y), std::size_t(width) * 4);
    return bitmap;
}

void installOffscreenImageRenderer() { setOffscreenRenderer(renderImageToBitmap); }

}  // namespace lumo
