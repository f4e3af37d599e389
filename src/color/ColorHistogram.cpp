#include "color/ColorHistogram.h"

#include <new>
#include <vector>

#include "color/PixelManipulationOffsets.h"
#include "support/Log.h"

namespace lumo {

// Nodes come from chunks rather than one allocation each: an icon has up to
// 16384 distinct colours, and a malloc per colour would cost more than the
// rest of the pass.
struct ColorHash {
    ColorHashNode** buckets = nullptr;
    std::vector<ColorHashNode*> chunks;
    std::size_t usedInLastChunk = 0;
};

namespace {

constexpr std::size_t kNodesPerChunk = 1024;
constexpr double kHistogramGamma = 1 / 2.2;

ColorHashNode* allocateNode(ColorHash& hash) {
    if (hash.chunks.empty() || hash.usedInLastChunk == kNodesPerChunk) {
        auto* chunk = static_cast<ColorHashNode*>(std::malloc(kNodesPerChunk * sizeof(ColorHashNode)));
        if (!chunk) return nullptr;
        try {
            hash.chunks.push_back(chunk);
        } catch (const std::bad_alloc&) {
            std::free(chunk);
            return nullptr;
        }
        hash.usedInLastChunk = 0;
    }
    return hash.chunks.back() + hash.usedInLastChunk++;
}

// Adds `weight` to the colour's node, making the node when the colour is new.
// False when no node could be made.
bool addToBucket(ColorHash& hash, std::uint16_t key, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 bool grayMode, std::uint64_t weight, std::int64_t& colorCount) {
    for (ColorHashNode* node = hash.buckets[key]; node; node = node->next) {
        if (node->r == r && (grayMode || (node->g == g && node->b == b))) {
            node->count += weight;
            return true;
        }
    }
    ColorHashNode* node = allocateNode(hash);
    if (!node) return false;
    *node = ColorHashNode{r, g, b, 255, weight, hash.buckets[key]};
    hash.buckets[key] = node;
    ++colorCount;
    return true;
}

// Visits the pixels column by column, so that equal counts come out as the
// histogram has always produced them.
bool fillHash(ColorHash& hash, const PixelManipulationOffsets& o, std::int64_t& colorCount) {
    const bool rgbMode = o.samplesPerPixel == 3 || o.samplesPerPixel == 4;
    if (!o.bitmapData || o.pixelsHigh <= 0) return true;  // no pixels to visit
    for (std::int64_t x = 0; x < o.pixelsWide; ++x) {
        const std::uint8_t* column = o.bitmapData + x * o.bytesPerPixel;
        for (std::int64_t y = 0; y < o.pixelsHigh; ++y) {
            const std::uint8_t* pixel = column + y * o.bytesPerRow;
            std::uint64_t weight = 1;
            if (o.hasAlpha) {
                weight = pixel[o.alphaOffset];
                if (weight == 0) continue;
            }
            bool added;
            if (rgbMode) {
                const std::uint8_t r = pixel[o.redOffset], g = pixel[o.greenOffset], b = pixel[o.blueOffset];
                added = addToBucket(hash, ColorHashKey(r, g, b), r, g, b, false, weight, colorCount);
            } else {
                const std::uint8_t v = pixel[o.grayOffset];
                added = addToBucket(hash, v, v, v, v, true, weight, colorCount);
            }
            if (!added) return false;
        }
    }
    return true;
}

// Alpha weights were summed in 255ths of a pixel.
void scaleAlphaCounts(ColorHash& hash) {
    for (std::size_t key = 0; key < kColorHashBucketCount; ++key)
        for (ColorHashNode* node = hash.buckets[key]; node; node = node->next) node->count /= 255;
}

}  // namespace

void FreeColorHash(ColorHash* hash) {
    if (!hash) return;
    for (ColorHashNode* chunk : hash->chunks) std::free(chunk);
    std::free(hash->buckets);
    delete hash;
}

ColorHashRef ComputeColorHash(const BitmapImageRep& bitmap, std::int64_t& colorCount) {
    ColorHashRef hash(new (std::nothrow) ColorHash);
    if (hash) hash->buckets = static_cast<ColorHashNode**>(std::calloc(kColorHashBucketCount, sizeof(ColorHashNode*)));
    if (!hash || !hash->buckets) {
        writeStandardError("\nout of memory allocating hash table");
        return nullptr;
    }
    PixelManipulationOffsets offsets;
    if (!initializePixelManipulationOffsets(bitmap, offsets, kHistogramGamma)) return nullptr;
    colorCount = 0;
    if (!fillHash(*hash, offsets, colorCount)) {
        writeStandardError("\nout of memory computing hash table");
        return nullptr;
    }
    if (offsets.hasAlpha) scaleAlphaCounts(*hash);
    return hash;
}

ColorTable ColorTableFromHash(const ColorHash& hash, std::int64_t colorCount) {
    if (colorCount < 1) {
        writeStandardError("\nzero colors specified for histogram");
        return nullptr;
    }
    ColorTable table(static_cast<ColorTableEntry*>(std::malloc(sizeof(ColorTableEntry) * std::size_t(colorCount))));
    if (!table) {
        writeStandardError("\nout of memory generating histogram");
        return nullptr;
    }
    std::int64_t next = 0;
    for (std::size_t key = 0; key < kColorHashBucketCount; ++key) {
        for (const ColorHashNode* node = hash.buckets[key]; node && next < colorCount; node = node->next)
            table[next++] = ColorTableEntry{node->r, node->g, node->b, node->a, node->count};
    }
    return table;
}

ColorTable ComputeColorTable(const BitmapImageRep* bitmap, std::int64_t* colorCount) {
    if (!bitmap || !colorCount) return nullptr;
    ColorHashRef hash = ComputeColorHash(*bitmap, *colorCount);
    if (!hash) return nullptr;
    return ColorTableFromHash(*hash, *colorCount);
}

}  // namespace lumo
