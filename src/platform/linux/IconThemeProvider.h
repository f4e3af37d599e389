#pragma once
// Application icons for the icon queue: the entry's Icon (a theme name or an
// absolute path) found through the icon theme and decoded with QImageReader
// into a square premultiplied RGBA bitmap. No QIcon, so it needs no
// QGuiApplication and no main thread: every worker decodes on its own.

#include <memory>
#include <mutex>

#include "platform/IconProvider.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/IconTheme.h"

namespace lumo {

class IconThemeProvider : public IconProvider {
public:
    IconThemeProvider(std::shared_ptr<DesktopEntryReader> reader, std::shared_ptr<IconTheme> theme);

    std::shared_ptr<const Bitmap> iconForApplication(const std::string& appPath, int pixelSize) override;
    IconSource iconSourceForApplication(const std::string& appPath, int pixelSize) override;
    std::optional<std::string> iconNamedBy(const std::string& appPath) override;
    std::shared_ptr<const Bitmap> iconFromSource(const IconSource& source, int pixelSize) override;
    // By the name the entry gives (an absolute path by its file's name): an icon of that
    // name changed in some folder, which may be the one the lookup picks.
    bool iconMayBeAmong(const std::string& appPath, const IconChanges& changes) override;

    // The user chose another theme: loads from now on look there. Safe while loads run.
    void setTheme(std::shared_ptr<IconTheme> theme);
    std::shared_ptr<IconTheme> theme() const;

    // The image file drawn into the middle of a `pixelSize` square, its aspect kept; null
    // when it cannot be decoded.
    static std::shared_ptr<const Bitmap> renderIconFile(const std::string& file, int pixelSize);

private:
    std::shared_ptr<DesktopEntryReader> _reader;
    mutable std::mutex _themeMutex;
    std::shared_ptr<IconTheme> _theme;
};

}  // namespace lumo
