/*
 * Turns an application's path into a bitmap in two steps: the desktop entry's icon reference is
 * resolved to a file, then that file is decoded and centred. iconForApplication() chains both,
 * while callers may also run them apart and keep the IconSource in between. The theme can be
 * replaced at any moment, so a lookup works on its own shared pointer to it.
 */
#include "platform/linux/IconThemeProvider.h"

#include <QImage>
#include <cstring>
#include <utility>

#include "platform/linux/IconFileDecoder.h"
#include "support/PathComponents.h"

namespace lumo {

// Null arguments get defaults and setTheme() ignores null, so `_reader` and `_theme` are
// dereferenced elsewhere without a check.
IconThemeProvider::IconThemeProvider(std::shared_ptr<DesktopEntryReader> reader, std::shared_ptr<IconTheme> theme)
    : _reader(reader ? std::move(reader) : std::make_shared<DesktopEntryReader>()),
      _theme(theme ? std::move(theme) : IconTheme::forEnvironment("hicolor")) {}

std::shared_ptr<const Bitmap> IconThemeProvider::iconForApplication(const std::string& appPath, int pixelSize) {
    return iconFromSource(iconSourceForApplication(appPath, pixelSize), pixelSize);
}

IconSource IconThemeProvider::iconSourceForApplication(const std::string& appPath, int pixelSize) {
    if (pixelSize <= 0) return {};
    std::shared_ptr<const DesktopEntry> entry = _reader->read(appPath);
    if (entry->iconReference.empty()) return {};
    // Taken once, so that the name in the answer belongs to the theme searched even if setTheme()
    // runs in between.
    const std::shared_ptr<IconTheme> chosen = theme();
    const std::string& reference = entry->iconReference;
    std::string file = reference.front() == '/' ? reference : chosen->findIcon(reference, pixelSize);
    if (file.empty()) return {};
    return {std::move(file), chosen->themeName()};
}

std::optional<std::string> IconThemeProvider::iconNamedBy(const std::string& appPath) {
    return _reader->read(appPath)->iconReference;
}

bool IconThemeProvider::iconMayBeAmong(const std::string& appPath, const IconChanges& changes) {
    if (changes.everything) return true;
    const std::string& reference = _reader->read(appPath)->iconReference;
    return !reference.empty() && changes.names.count(IconTheme::iconNameOfFile(lastPathComponent(reference))) > 0;
}

std::shared_ptr<const Bitmap> IconThemeProvider::iconFromSource(const IconSource& source, int pixelSize) {
    return source.empty() ? nullptr : renderIconFile(source.file, pixelSize);
}

void IconThemeProvider::setTheme(std::shared_ptr<IconTheme> theme) {
    if (!theme) return;
    // Held only for the pointer's exchange; a lookup under way keeps the old theme alive through
    // its own pointer.
    std::lock_guard lock(_themeMutex);
    _theme = std::move(theme);
}

std::shared_ptr<IconTheme> IconThemeProvider::theme() const {
    std::lock_guard lock(_themeMutex);
    return _theme;
}

std::shared_ptr<const Bitmap> IconThemeProvider::renderIconFile(const std::string& file, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    const QImage image = decodeIconFile(file, pixelSize);
    // A larger image would make the offsets below negative and the copy run outside the bitmap.
    if (image.isNull() || image.width() > pixelSize || image.height() > pixelSize) return nullptr;
    auto bitmap = std::make_shared<Bitmap>(pixelSize, pixelSize);
    // A 48 by 31 image in a 48 square gets left 0 and top 8, with 9 rows left below.
    const int left = (pixelSize - image.width()) / 2;
    const int top = (pixelSize - image.height()) / 2;
    // Copied row by row, as the image may be narrower than the bitmap; the byte count relies on
    // decodeIconFile() answering four bytes a pixel.
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(bitmap->pixel(left, top + row), image.constScanLine(row), static_cast<std::size_t>(image.width()) * 4);
    return bitmap;
}

}  // namespace lumo
