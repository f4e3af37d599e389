/*
 * Shows Lumo in docks in two separate ways: progress goes straight to the launcher entry, while a
 * picture is rendered to a bitmap and set as the application's window icon. The undecorated
 * picture is loaded on first request and kept, and the normal window icon is remembered while
 * another one shows.
 */
#include "ui/qt/QtDockTile.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "ui/qt/OffscreenImageRenderer.h"
#include "ui/qt/OwnWindowIcon.h"
#include "ui/qt/ScaledBitmapCache.h"

namespace lumo {

QtDockTile::QtDockTile(const std::string& desktopFileId, std::string blankIconFile)
    : _entry(desktopFileId), _blankIconFile(std::move(blankIconFile)) {}

ImageRef QtDockTile::blankIcon() {
    if (_blankRead) return _blank;
    // Set before the attempt, so a failed load is not retried: later calls answer the null
    // `_blank`.
    _blankRead = true;
    QImage image = ownIconPicture(kIconSide);
    if (image.isNull()) {
        QImageReader reader(QString::fromStdString(_blankIconFile));
        reader.setScaledSize(QSize(kIconSide, kIconSide));
        image = reader.read();
    }
    if (image.isNull()) return nullptr;  // the progress is then drawn on nothing
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    auto bitmap = std::make_shared<Bitmap>(image.width(), image.height());
    // Copied row by row, so that padding at the end of a row cannot shift the picture.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bitmap->pixel(0, y), image.constScanLine(y), std::size_t(image.width()) * 4);
    _blank = Image::fromBitmap(bitmap, "lumo_icon_blank");
    return _blank;
}

void QtDockTile::setIconImage(ImageRef image) {
    if (!image) {
        if (_showingOther) QApplication::setWindowIcon(_normalIcon);
        _showingOther = false;
        return;
    }
    // Saved only on the change away from the normal icon; otherwise a second picture in a row
    // would be remembered as the normal one.
    if (!_showingOther) _normalIcon = QApplication::windowIcon();
    _showingOther = true;
    std::shared_ptr<const Bitmap> pixels = renderImageToBitmap(*image, kIconSide, kIconSide);
    if (!pixels) return;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(wrapBitmap(*pixels).copy())));
}

void QtDockTile::setProgress(double fraction, bool visible) { _entry.update(fraction, visible); }

}  // namespace lumo
