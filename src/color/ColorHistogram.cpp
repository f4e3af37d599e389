#include "color/ColorHistogram.h"

#include <array>
#include <bit>
#include <new>
#include <vector>

#include "color/PixelManipulationOffsets.h"
#include "support/Log.h"

namespace lumo {

// Nodes come from chunks rather than one allocation each: an icon has up to
// 16384 distinct colours, and a malloc per colour would cost more than the
// rest of the pass. An icon fills at most a quarter of the buckets, so a bit
// per bucket says which heads are set: the walks in bucket order skip the
// empty ones, and the 512 KB of heads need no zeroing (a head is only read
// once its bit is set).
struct ColorHash {
    static constexpr std::size_t kWordBits = 64;
    static constexpr std::size_t kNodesPerChunk = 1024;
    ColorHashNode** buckets = nullptr;
    std::vector<ColorHashNode*> chunks;
    std::size_t usedInLastChunk = 0;
    std::array<std::uint64_t, kColorHashBucketCount / kWordBits> occupied{};

    void markOccupied(std::uint16_t key) { occupied[key / kWordBits] |= std::uint64_t{1} << (key % kWordBits); }
    bool isOccupied(std::uint16_t key) const { return occupied[key / kWordBits] >> (key % kWordBits) & 1; }
    ColorHashNode* head(std::uint16_t key) const { return isOccupied(key) ? buckets[key] : nullptr; }

    // Calls visit(key) for every bucket that holds a node, in ascending key order.
    template <typename Visit>
    void forEachOccupiedBucket(Visit&& visit) const {
        for (std::size_t word = 0; word < occupied.size(); ++word) {
            for (std::uint64_t bits = occupied[word]; bits; bits &= bits - 1)
                visit(word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
        }
    }

    // Calls visit(node) for every node in allocation order.
    template <typename Visit>
    void forEachNode(Visit&& visit) {
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const std::size_t used = c + 1 == chunks.size() ? usedInLastChunk : kNodesPerChunk;
            for (std::size_t n = 0; n < used; ++n) visit(chunks[c][n]);
        }
    }
};

namespace {

constexpr std::size_t kNodesPerChunk = ColorHash::kNodesPerChunk;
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
// The node, or null when none could be made.
ColorHashNode* addToBucket(ColorHash& hash, std::uint16_t key, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                           bool grayMode, std::uint64_t weight, std::int64_t& colorCount) {
    for (ColorHashNode* node = hash.head(key); node; node = node->next) {
        if (node->r == r && (grayMode || (node->g == g && node->b == b))) {
            node->count += weight;
            return node;
        }
    }
    ColorHashNode* node = allocateNode(hash);
    if (!node) return nullptr;
    *node = ColorHashNode{r, g, b, 255, weight, hash.head(key)};
    hash.buckets[key] = node;
    hash.markOccupied(key);
    ++colorCount;
    return node;
}

// Visits the pixels column by column, so that equal counts come out as the
// histogram has always produced them. The layout is copied into locals: the
// node stores could otherwise alias it and force a reload for every pixel.
bool fillHash(ColorHash& hash, const PixelManipulationOffsets& o, std::int64_t& colorCount) {
    const bool rgbMode = o.samplesPerPixel == 3 || o.samplesPerPixel == 4;
    if (!o.bitmapData || o.pixelsHigh <= 0) return true;  // no pixels to visit
    const std::uint8_t* const data = o.bitmapData;
    const std::int64_t wide = o.pixelsWide, high = o.pixelsHigh, bytesPerRow = o.bytesPerRow;
    const std::int64_t bytesPerPixel = o.bytesPerPixel;
    const bool hasAlpha = o.hasAlpha;
    const std::size_t alpha = o.alphaOffset, red = o.redOffset, green = o.greenOffset, blue = o.blueOffset;
    const std::size_t gray = o.grayOffset;
    std::int64_t colors = colorCount;
    // Neighbouring pixels often share their colour; their node is then known
    // without a look into the table.
    ColorHashNode* last = nullptr;
    for (std::int64_t x = 0; x < wide; ++x) {
        const std::uint8_t* column = data + x * bytesPerPixel;
        for (std::int64_t y = 0; y < high; ++y) {
            const std::uint8_t* pixel = column + y * bytesPerRow;
            std::uint64_t weight = 1;
            if (hasAlpha) {
                weight = pixel[alpha];
                if (weight == 0) continue;
            }
            if (rgbMode) {
                const std::uint8_t r = pixel[red], g = pixel[green], b = pixel[blue];
                if (last && last->r == r && last->g == g && last->b == b) {
                    last->count += weight;
                    continue;
                }
                last = addToBucket(hash, ColorHashKey(r, g, b), r, g, b, false, weight, colors);
            } else {
                const std::uint8_t v = pixel[gray];
                if (last && last->r == v) {
                    last->count += weight;
                    continue;
                }
                last = addToBucket(hash, v, v, v, v, true, weight, colors);
            }
            if (!last) {
                colorCount = colors;
                return false;
            }
        }
    }
    colorCount = colors;
    return true;
}

// Alpha weights were summed in 255ths of a pixel.
void scaleAlphaCounts(ColorHash& hash) {
    hash.forEachNode([](ColorHashNode& node) { node.count /= 255; });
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
    if (hash) hash->buckets = static_cast<ColorHashNode**>(std::malloc(kColorHashBucketCount * sizeof(ColorHashNode*)));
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
    hash.forEachOccupiedBucket([&](std::size_t key) {
        for (const ColorHashNode* node = hash.buckets[key]; node && next < colorCount; node = node->next)
            table[next++] = ColorTableEntry{node->r, node->g, node->b, node->a, node->count};
    });
    return table;
}

ColorTable ComputeColorTable(const BitmapImageRep* bitmap, std::int64_t* colorCount) {
    if (!bitmap || !colorCount) return nullptr;
    ColorHashRef hash = ComputeColorHash(*bitmap, *colorCount);
    if (!hash) return nullptr;
    return ColorTableFromHash(*hash, *colorCount);
}

}  // namespace lumo
