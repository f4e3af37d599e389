#include "ui/qt/ScaledBitmapCache.h"

#include <QPainter>

#include <functional>

namespace lumo {

namespace {
// Room for a few thousand icons at the sizes the grid draws them.
constexpr std::size_t kSharedBudgetBytes = 24u * 1024 * 1024;
// Expired entries are swept now and then rather than at every insert.
constexpr std::size_t kSweepInterval = 256;
}  // namespace

QImage wrapBitmap(const Bitmap& bitmap) {
    return QImage(bitmap.data(), bitmap.width(), bitmap.height(), bitmap.bytesPerRow(),
                  QImage::Format_RGBA8888_Premultiplied);
}

// Premultiplied ARGB is what the raster engine blends without converting. The painter's
// bilinear scaling costs what one direct draw costs, a fraction of QImage::scaled's
// area averaging, and looks the same at icon sizes.
// The painter draws into a second image over the same pixels: an image keeps the
// paint engine of its first painter for as long as it lives, a few kilobytes that
// thousands of cached icons would otherwise carry.
QImage scaleForScreen(const Bitmap& bitmap, int pixelWidth, int pixelHeight, bool smooth) {
    // Icons are held at the size they are drawn: most need their pixels reordered only.
    if (bitmap.width() == pixelWidth && bitmap.height() == pixelHeight)
        return wrapBitmap(bitmap).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QImage canvas(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRectF(0, 0, pixelWidth, pixelHeight), wrapBitmap(bitmap));
    return image;
}

ScaledBitmapCache& ScaledBitmapCache::shared() {
    static ScaledBitmapCache cache(kSharedBudgetBytes);
    return cache;
}

std::size_t ScaledBitmapCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.bitmap);
    h ^= std::hash<int>()(k.width) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.height * 2 + (k.smooth ? 1 : 0)) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

QImage ScaledBitmapCache::scaled(const std::shared_ptr<const Bitmap>& bitmap, int pixelWidth, int pixelHeight,
                                 bool smooth) {
    if (!bitmap || bitmap->isEmpty() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    Key key{bitmap.get(), pixelWidth, pixelHeight, smooth};
    std::lock_guard lock(_mutex);
    if (auto found = _index.find(key); found != _index.end()) {
        Recency::iterator entry = found->second;
        if (entry->owner.lock() == bitmap) {
            _recency.splice(_recency.begin(), _recency, entry);
            return entry->image;
        }
        _bytes -= std::size_t(entry->image.sizeInBytes());
        _recency.erase(entry);
        _index.erase(found);
    }
    QImage image = scaleForScreen(*bitmap, pixelWidth, pixelHeight, smooth);
    _recency.push_front(Entry{key, bitmap, image});
    _index.emplace(key, _recency.begin());
    _bytes += std::size_t(image.sizeInBytes());
    if (++_insertsSinceSweep >= kSweepInterval) dropExpired();
    evictToBudget();
    return image;
}

void ScaledBitmapCache::evictToBudget() {
    // The entry just drawn stays even when it alone exceeds the budget.
    while (_bytes > _budget && _recency.size() > 1) {
        Entry& last = _recency.back();
        _bytes -= std::size_t(last.image.sizeInBytes());
        _index.erase(last.key);
        _recency.pop_back();
    }
}

void ScaledBitmapCache::dropExpired() {
    _insertsSinceSweep = 0;
    for (auto it = _recency.begin(); it != _recency.end();) {
        if (it->owner.expired()) {
            _bytes -= std::size_t(it->image.sizeInBytes());
            _index.erase(it->key);
            it = _recency.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t ScaledBitmapCache::byteCount() const {
    std::lock_guard lock(_mutex);
    return _bytes;
}

std::size_t ScaledBitmapCache::entryCount() const {
    std::lock_guard lock(_mutex);
    return _recency.size();
}

void ScaledBitmapCache::clear() {
    std::lock_guard lock(_mutex);
    _recency.clear();
    _index.clear();
    _bytes = 0;
}

}  // namespace lumo
