#include "platform/linux/IconFileDecoder.h"

#include <QImageReader>
#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "support/Log.h"

namespace lumo {

namespace {

// The bytes a decode holds at its peak, per pixel: the image as read and, for a
// file stored with fewer bits, its 32-bit conversion beside it.
constexpr std::uint64_t kBytesHeldPerPixel = 8;
// An image whose reader cannot tell its size is given the room of this side; the
// reader's own allocation limit stops it past the budget.
constexpr int kUnknownSizeSide = 512;

bool isVectorFormat(const QByteArray& format) { return format == "svg" || format == "svgz"; }
// Formats whose readers decode straight at a smaller size (JPEG scales its DCT).
bool decodesScaled(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

// The format an icon file's name announces, for the kinds that icon themes hold.
QByteArray formatNamedBy(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return {};
    QByteArray suffix = QByteArray::fromStdString(file.substr(dot + 1)).toLower();
    return suffix == "png" || suffix == "xpm" || suffix == "svg" || suffix == "svgz" ? suffix : QByteArray();
}

void logRefusedOnce(const std::string& file, QSize declared) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard lock(mutex);
    if (!logged.insert(file).second) return;
    logFormat("The icon %s declares %d x %d pixels, more than an icon has; it is not read.", file.c_str(),
              declared.width(), declared.height());
}

// Files whose pixels could not be decoded, as they were then: the image library
// writes its complaint to standard error at every try, and the icon queue asks for
// the same icon again at each change of the running list. A file changed since is
// tried again.
class UnreadableFiles {
public:
    using Stamp = std::tuple<std::string, ino_t, off_t, std::int64_t, std::int64_t>;
    static std::optional<Stamp> stampOf(const std::string& file) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) return std::nullopt;
        return Stamp{file, info.st_ino, info.st_size,
                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     std::int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    }
    bool contains(const Stamp& stamp) {
        std::lock_guard lock(_mutex);
        return _stamps.count(stamp) > 0;
    }
    void add(const Stamp& stamp) {
        std::lock_guard lock(_mutex);
        if (_stamps.size() >= kMostRemembered) _stamps.clear();  // a bound, not a cache to tend
        _stamps.insert(stamp);
    }

private:
    static constexpr std::size_t kMostRemembered = 4096;
    std::mutex _mutex;
    std::set<Stamp> _stamps;
};

UnreadableFiles& unreadableFiles() {
    static UnreadableFiles files;
    return files;
}

std::uint64_t bytesHeld(QSize size) {
    return static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * kBytesHeldPerPixel;
}

// `unreadable` is set when the file's pixels could not be decoded (not when it was
// refused or had to wait for room).
QImage decode(QImageReader& reader, const std::string& file, int pixelSize, bool& unreadable) {
    const QSize natural = reader.size();
    const bool drawnAtSize = isVectorFormat(reader.format()) || decodesScaled(reader.format());
    if (!drawnAtSize && natural.isValid() &&
        (natural.width() > kLargestIconFileSide || natural.height() > kLargestIconFileSide)) {
        logRefusedOnce(file, natural);
        return {};
    }
    QSize fit = natural.isValid() && !natural.isEmpty() ? natural.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio)
                                                        : QSize(pixelSize, pixelSize);
    fit = fit.expandedTo(QSize(1, 1));
    // Pixels of a PNG are read whole and scaled smoothly once premultiplied: the
    // reader's own scaled read of a PNG is slower and holds the whole image anyway.
    const bool scaledRead = drawnAtSize && reader.supportsOption(QImageIOHandler::ScaledSize);
    if (scaledRead) reader.setScaledSize(fit);
    const QSize held = scaledRead ? fit : natural.isValid() ? natural : QSize(kUnknownSizeSide, kUnknownSizeSide);
    MemoryBudget::Reservation room = iconDecodeBudget().reserve(bytesHeld(held));
    if (!room.held()) return {};
    reader.setAllocationLimit(static_cast<int>(kIconDecodeBudgetBytes >> 20));
    QImage image = reader.read();
    unreadable = image.isNull();
    if (image.isNull() || image.width() > kLargestIconFileSide || image.height() > kLargestIconFileSide) return {};
    if (image.size() != fit) {
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    .scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied);  // in place
}

}  // namespace

MemoryBudget& iconDecodeBudget() {
    static MemoryBudget budget(kIconDecodeBudgetBytes);
    return budget;
}

// A file is read in the format its name gives without asking every image plugin
// whether it knows the content better: that question loads all of them, and their
// libraries, into the process. A file whose content is not what its name says is
// read again by content.
QImage decodeIconFile(const std::string& file, int pixelSize) {
    if (pixelSize <= 0) return {};
    const std::optional<UnreadableFiles::Stamp> stamp = UnreadableFiles::stampOf(file);
    if (!stamp || unreadableFiles().contains(*stamp)) return {};
    const QString path = QString::fromStdString(file);
    bool unreadable = false;
    QImage image;
    const QByteArray format = formatNamedBy(file);
    QImageReader named(path, format);
    named.setAutoDetectImageFormat(false);
    // Content that starts as its name says and then breaks (a truncated PNG) is not
    // read again by every other plugin: only a file holding another format is.
    if (!format.isEmpty() && named.canRead()) {
        image = decode(named, file, pixelSize, unreadable);
    } else {
        QImageReader reader(path);
        image = decode(reader, file, pixelSize, unreadable);
    }
    if (unreadable) unreadableFiles().add(*stamp);
    return image;
}

}  // namespace lumo
