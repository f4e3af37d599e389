#pragma once
// Icons are drawn far smaller than their bitmaps and again at every frame;
// scaling one smoothly on every paint costs several times more than drawing a
// copy already scaled to its size on screen. This cache keeps such copies, in
// the screen's own pixel format, within a byte budget (least recently drawn
// first out). Bitmaps are shared read-only: one must not change once drawn.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "support/Bitmap.h"

namespace lumo {

class ScaledBitmapCache {
public:
    explicit ScaledBitmapCache(std::size_t byteBudget) : _budget(byteBudget) {}

    // The process's cache used by QPainterCanvas.
    static ScaledBitmapCache& shared();

    // `bitmap` scaled to `pixelWidth` x `pixelHeight`, smoothly or not.
    QImage scaled(const std::shared_ptr<const Bitmap>& bitmap, int pixelWidth, int pixelHeight, bool smooth);

    std::size_t byteCount() const;
    std::size_t entryCount() const;
    void clear();

private:
    struct Key {
        const Bitmap* bitmap;
        int width, height;
        bool smooth;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::weak_ptr<const Bitmap> owner;  // an address may be reused once its bitmap is gone
        QImage image;
    };
    using Recency = std::list<Entry>;

    void evictToBudget();
    void dropExpired();

    std::size_t _budget;
    std::size_t _bytes = 0;
    std::size_t _insertsSinceSweep = 0;
    Recency _recency;  // most recently drawn first
    std::unordered_map<Key, Recency::iterator, KeyHash> _index;
    mutable std::mutex _mutex;  // canvases may paint images on worker threads too
};

// The pixels of a bitmap as a QImage that shares them (no copy).
QImage wrapBitmap(const Bitmap& bitmap);

}  // namespace lumo
