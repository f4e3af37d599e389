#include "platform/linux/IconThemeProvider.h"

#include <QImage>
#include <QImageReader>
#include <cstring>
#include <utility>

namespace lumo {

namespace {

bool isVectorFormat(const QByteArray& format) { return format == "svg" || format == "svgz"; }

// The format an icon file's name announces, for the kinds that icon themes hold.
QByteArray formatNamedBy(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return {};
    QByteArray suffix = QByteArray::fromStdString(file.substr(dot + 1)).toLower();
    return suffix == "png" || suffix == "xpm" || suffix == "svg" || suffix == "svgz" ? suffix : QByteArray();
}

QImage decode(QImageReader& reader, int pixelSize) {
    const QSize natural = reader.size();
    QSize fit = natural.isValid() && !natural.isEmpty()
                    ? natural.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio)
                    : QSize(pixelSize, pixelSize);
    fit = fit.expandedTo(QSize(1, 1));
    // Vector images are drawn at the size itself. Pixels are read whole and scaled
    // smoothly once premultiplied: the reader's own scaled read of a PNG is slower.
    if (isVectorFormat(reader.format()) && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(fit);
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != fit) {
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    .scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied);  // in place
}

// A file is read in the format its name gives without asking every image plugin
// whether it knows the content better: that question loads all of them, and their
// libraries, into the process. A file whose content is not what its name says is
// read again by content.
QImage decode(const std::string& file, int pixelSize) {
    const QString path = QString::fromStdString(file);
    if (const QByteArray named = formatNamedBy(file); !named.isEmpty()) {
        QImageReader reader(path, named);
        reader.setAutoDetectImageFormat(false);
        if (QImage image = decode(reader, pixelSize); !image.isNull()) return image;
    }
    QImageReader reader(path);
    return decode(reader, pixelSize);
}

}  // namespace

IconThemeProvider::IconThemeProvider(std::shared_ptr<DesktopEntryReader> reader, std::shared_ptr<IconTheme> theme)
    : _reader(reader ? std::move(reader) : std::make_shared<DesktopEntryReader>()),
      _theme(theme ? std::move(theme) : IconTheme::forEnvironment("hicolor")) {}

std::shared_ptr<const Bitmap> IconThemeProvider::iconForApplication(const std::string& appPath, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    std::shared_ptr<const DesktopEntry> entry = _reader->read(appPath);
    if (entry->iconReference.empty()) return nullptr;
    const std::string file = iconFile(entry->iconReference, pixelSize);
    return file.empty() ? nullptr : renderIconFile(file, pixelSize);
}

std::string IconThemeProvider::iconFile(const std::string& reference, int pixelSize) {
    if (reference.front() == '/') return reference;
    return theme()->findIcon(reference, pixelSize);
}

void IconThemeProvider::setTheme(std::shared_ptr<IconTheme> theme) {
    if (!theme) return;
    std::lock_guard lock(_themeMutex);
    _theme = std::move(theme);
}

std::shared_ptr<IconTheme> IconThemeProvider::theme() const {
    std::lock_guard lock(_themeMutex);
    return _theme;
}

std::shared_ptr<const Bitmap> IconThemeProvider::renderIconFile(const std::string& file, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    const QImage image = decode(file, pixelSize);
    if (image.isNull() || image.width() > pixelSize || image.height() > pixelSize) return nullptr;
    auto bitmap = std::make_shared<Bitmap>(pixelSize, pixelSize);
    const int left = (pixelSize - image.width()) / 2;
    const int top = (pixelSize - image.height()) / 2;
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(bitmap->pixel(left, top + row), image.constScanLine(row), static_cast<std::size_t>(image.width()) * 4);
    return bitmap;
}

}  // namespace lumo
