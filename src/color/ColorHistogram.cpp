#include "color/ColorHistogram.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "color/PixelManipulationOffsets.h"
#include "support/Log.h"

namespace lumo {

// The distinct colours in the order they were first met, found through a small
// open-addressing table keyed by the colour itself. The table grows with the
// colours, so an icon needs a few tens of kilobytes where 65,536 bucket heads took
// half a megabyte (which the allocator mapped and unmapped for every icon); the
// bucket order (ascending key, the newest colour of a key first) is made once at
// the end by sorting on the key.
struct ColorHash {
    std::vector<std::uint32_t> codes;   // 0xRRGGBB, or the gray sample, in the order met
    std::vector<std::uint64_t> counts;  // the weight of each
    std::vector<std::uint32_t> slots;   // 0 = free, else the colour's index + 1
    int slotShift = 32;                 // 32 - log2(slots.size()): the hash's top bits pick the slot
    bool grayMode = false;

    // A quarter full at most: at half, one look-up in three went past its first
    // slot, and each such miss costs a mispredicted branch.
    static constexpr std::size_t kSlotsPerColor = 4;

    // Empty, with room for `colors` colours before the table has to grow. The room
    // a table had already is kept.
    void resetFor(std::size_t colors) {
        codes.clear();
        counts.clear();
        makeSlots(std::bit_ceil(colors * kSlotsPerColor));
        codes.reserve(colors);
        counts.reserve(colors);
    }
    void makeSlots(std::size_t count) {
        slots.assign(count, 0);
        slotShift = 32 - std::countr_zero(count);
    }
    std::size_t heldBytes() const {
        return codes.capacity() * sizeof(codes[0]) + counts.capacity() * sizeof(counts[0]) +
               slots.capacity() * sizeof(slots[0]) + orderKeys.capacity() * sizeof(orderKeys[0]) +
               (order.capacity() + orderScratch.capacity()) * sizeof(order[0]);
    }
    std::size_t slotOf(std::uint32_t code) const { return (code * 0x9E3779B1u) >> slotShift; }
    std::size_t nextSlot(std::size_t slot) const { return (slot + 1) & (slots.size() - 1); }
    void grow() {
        makeSlots(slots.size() * 2);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            std::size_t slot = slotOf(codes[i]);
            while (slots[slot]) slot = nextSlot(slot);
            slots[slot] = static_cast<std::uint32_t>(i + 1);
        }
    }
    // The index of `code`, given no weight when the colour is new. Throws bad_alloc
    // when the table cannot grow.
    std::size_t indexOf(std::uint32_t code) {
        std::size_t slot = slotOf(code);
        for (; slots[slot]; slot = nextSlot(slot))
            if (codes[slots[slot] - 1] == code) return slots[slot] - 1;
        codes.push_back(code);
        counts.push_back(0);
        slots[slot] = static_cast<std::uint32_t>(codes.size());
        if (codes.size() * kSlotsPerColor > slots.size()) grow();
        return codes.size() - 1;
    }
    std::uint8_t red(std::size_t i) const { return static_cast<std::uint8_t>(grayMode ? codes[i] : codes[i] >> 16); }
    std::uint8_t green(std::size_t i) const { return static_cast<std::uint8_t>(grayMode ? codes[i] : codes[i] >> 8); }
    std::uint8_t blue(std::size_t i) const { return static_cast<std::uint8_t>(codes[i]); }
    std::uint16_t keyOf(std::size_t i) const {
        return grayMode ? static_cast<std::uint16_t>(codes[i]) : ColorHashKey(red(i), green(i), blue(i));
    }
    // Colour indexes in bucket order: a stable sort on the key, a byte at a time,
    // of the colours taken newest first. Valid until the next call.
    const std::vector<std::uint32_t>& bucketOrder() const {
        const std::size_t n = codes.size();
        orderKeys.resize(n);
        order.resize(n);
        orderScratch.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            orderKeys[i] = keyOf(i);
            order[i] = static_cast<std::uint32_t>(n - 1 - i);
        }
        for (int shift : {0, 8}) {
            std::array<std::size_t, 257> start{};
            for (std::uint32_t i : order) ++start[((orderKeys[i] >> shift) & 0xFF) + 1];
            for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
            for (std::uint32_t i : order) orderScratch[start[(orderKeys[i] >> shift) & 0xFF]++] = i;
            order.swap(orderScratch);
        }
        return order;
    }

private:
    // Room for bucketOrder, kept with the table.
    mutable std::vector<std::uint16_t> orderKeys;
    mutable std::vector<std::uint32_t> order, orderScratch;
};

namespace {

constexpr double kHistogramGamma = 1 / 2.2;
// The drawn icons measured had about one colour in four pixels; a 128-pixel icon
// then fits without the table growing (growing rehashes every colour met so far).
std::size_t expectedColorCount(const BitmapImageRep& bitmap) {
    const auto pixels = static_cast<std::size_t>(std::max<std::int64_t>(bitmap.layout().pixelsWide, 1)) *
                        static_cast<std::size_t>(std::max<std::int64_t>(bitmap.layout().pixelsHigh, 1));
    return std::clamp<std::size_t>(pixels / 4, 256, 4096);
}

// Visits the pixels column by column, so that colours are met (and equal counts
// come out) as the histogram has always produced them. The layout is copied into
// locals: the count stores could otherwise alias it and force a reload per pixel.
void fillHash(ColorHash& hash, const PixelManipulationOffsets& o) {
    const bool rgbMode = o.samplesPerPixel == 3 || o.samplesPerPixel == 4;
    hash.grayMode = !rgbMode;
    if (!o.bitmapData || o.pixelsHigh <= 0) return;  // no pixels to visit
    const std::uint8_t* const data = o.bitmapData;
    const std::int64_t wide = o.pixelsWide, high = o.pixelsHigh, bytesPerRow = o.bytesPerRow;
    const std::int64_t bytesPerPixel = o.bytesPerPixel;
    const bool hasAlpha = o.hasAlpha;
    const std::size_t alpha = o.alphaOffset, red = o.redOffset, green = o.greenOffset, blue = o.blueOffset;
    const std::size_t gray = o.grayOffset;
    // Neighbouring pixels often share their colour; their index is then known
    // without a look into the table. No pixel has the first code (codes have 24 bits).
    std::uint32_t lastCode = 0xFFFFFFFFu;
    std::size_t last = 0;
    for (std::int64_t x = 0; x < wide; ++x) {
        const std::uint8_t* column = data + x * bytesPerPixel;
        for (std::int64_t y = 0; y < high; ++y) {
            const std::uint8_t* pixel = column + y * bytesPerRow;
            std::uint64_t weight = 1;
            if (hasAlpha) {
                weight = pixel[alpha];
                if (weight == 0) continue;
            }
            const std::uint32_t code = rgbMode ? std::uint32_t{pixel[red]} << 16 | std::uint32_t{pixel[green]} << 8 |
                                                     pixel[blue]
                                               : pixel[gray];
            if (code != lastCode) {
                last = hash.indexOf(code);
                lastCode = code;
            }
            hash.counts[last] += weight;
        }
    }
}

// Alpha weights were summed in 255ths of a pixel.
void scaleAlphaCounts(ColorHash& hash) {
    for (std::uint64_t& count : hash.counts) count /= 255;
}

// Empties `hash` and counts the bitmap's colours into it. False, with the reason
// written out, for an unsupported layout or when memory runs out.
bool countColors(ColorHash& hash, const BitmapImageRep& bitmap, std::int64_t& colorCount) {
    try {
        hash.resetFor(expectedColorCount(bitmap));
    } catch (const std::bad_alloc&) {
        writeStandardError("\nout of memory allocating hash table");
        return false;
    }
    PixelManipulationOffsets offsets;
    if (!initializePixelManipulationOffsets(bitmap, offsets, kHistogramGamma)) return false;
    try {
        fillHash(hash, offsets);
    } catch (const std::bad_alloc&) {
        colorCount = static_cast<std::int64_t>(hash.codes.size());
        writeStandardError("\nout of memory computing hash table");
        return false;
    }
    colorCount = static_cast<std::int64_t>(hash.codes.size());
    if (offsets.hasAlpha) scaleAlphaCounts(hash);
    return true;
}

// Writes the first `colorCount` colours in bucket order into `table`.
bool writeBucketOrder(const ColorHash& hash, std::int64_t colorCount, ColorTableEntry* table) {
    const std::vector<std::uint32_t>* order = nullptr;
    try {
        order = &hash.bucketOrder();
    } catch (const std::bad_alloc&) {
        writeStandardError("\nout of memory generating histogram");
        return false;
    }
    const std::size_t filled = std::min(order->size(), static_cast<std::size_t>(colorCount));
    for (std::size_t i = 0; i < filled; ++i) {
        const std::uint32_t c = (*order)[i];
        table[i] = ColorTableEntry{hash.red(c), hash.green(c), hash.blue(c), 255, hash.counts[c]};
    }
    return true;
}

bool checkColorCount(std::int64_t colorCount) {
    if (colorCount >= 1) return true;
    writeStandardError("\nzero colors specified for histogram");
    return false;
}

// An icon worker analyses one icon after another. Keeping its hash and colour table
// (and the room they had) for the next icon spares the allocator a few hundred
// kilobytes per icon, which it would otherwise hand back to the system and fault
// in again: with eight workers, each hand-back stopped every other processor.
struct ThreadTables {
    // The room of a very colourful bitmap is not kept for the next one.
    static constexpr std::size_t kMostBytesKept = 1 << 20;

    ColorHash hash;
    std::vector<ColorTableEntry> table;

    void dropLargeRoom() {
        if (hash.heldBytes() + table.capacity() * sizeof(ColorTableEntry) > kMostBytesKept) *this = ThreadTables{};
    }
};
thread_local ThreadTables tTables;

}  // namespace

void FreeColorHash(ColorHash* hash) { delete hash; }

ColorHashRef ComputeColorHash(const BitmapImageRep& bitmap, std::int64_t& colorCount) {
    ColorHashRef hash(new (std::nothrow) ColorHash);
    if (!hash) {
        writeStandardError("\nout of memory allocating hash table");
        return nullptr;
    }
    if (!countColors(*hash, bitmap, colorCount)) return nullptr;
    return hash;
}

ColorTable ColorTableFromHash(const ColorHash& hash, std::int64_t colorCount) {
    if (!checkColorCount(colorCount)) return nullptr;
    ColorTable table(static_cast<ColorTableEntry*>(std::malloc(sizeof(ColorTableEntry) * std::size_t(colorCount))));
    if (!table) {
        writeStandardError("\nout of memory generating histogram");
        return nullptr;
    }
    if (!writeBucketOrder(hash, colorCount, table.get())) return nullptr;
    return table;
}

const ColorTableEntry* ComputeThreadColorTable(const BitmapImageRep& bitmap, std::int64_t& colorCount) {
    ThreadTables& tables = tTables;
    tables.dropLargeRoom();
    if (!countColors(tables.hash, bitmap, colorCount) || !checkColorCount(colorCount)) return nullptr;
    try {
        tables.table.resize(static_cast<std::size_t>(colorCount));
    } catch (const std::bad_alloc&) {
        writeStandardError("\nout of memory generating histogram");
        return nullptr;
    }
    return writeBucketOrder(tables.hash, colorCount, tables.table.data()) ? tables.table.data() : nullptr;
}

ColorTable ComputeColorTable(const BitmapImageRep* bitmap, std::int64_t* colorCount) {
    if (!bitmap || !colorCount) return nullptr;
    ColorHashRef hash = ComputeColorHash(*bitmap, *colorCount);
    if (!hash) return nullptr;
    return ColorTableFromHash(*hash, *colorCount);
}

}  // namespace lumo
