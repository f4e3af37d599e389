#pragma once
// The colour histogram of a bitmap: a hash table keyed by colour in which every
// pixel is weighted by its alpha, flattened into a table of distinct colours.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "color/BitmapImageRep.h"

namespace lumo {

// One distinct colour in the flat table; a is always 255.
struct ColorTableEntry {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    std::uint64_t count = 0;
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// A flat colour table, released with free().
using ColorTable = std::unique_ptr<ColorTableEntry[], FreeDeleter>;

// The distinct colours of a bitmap with their weights; released by FreeColorHash.
struct ColorHash;
void FreeColorHash(ColorHash* hash);
struct ColorHashDeleter {
    void operator()(ColorHash* hash) const { FreeColorHash(hash); }
};
using ColorHashRef = std::unique_ptr<ColorHash, ColorHashDeleter>;

// The bucket of an RGB colour: the three multipliers spread 24 bits over 16.
inline std::uint16_t ColorHashKey(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint16_t>(std::uint32_t{r} * 33023u + std::uint32_t{g} * 30013u +
                                      std::uint32_t{b} * 27011u);
}

// Builds the hash table; `colorCount` receives the number of distinct colours.
// Null for an unsupported layout or when memory runs out.
ColorHashRef ComputeColorHash(const BitmapImageRep& bitmap, std::int64_t& colorCount);

// The distinct colours in bucket order, each bucket newest first. Null when
// `colorCount` is below 1 or memory runs out.
ColorTable ColorTableFromHash(const ColorHash& hash, std::int64_t colorCount);

// As ComputeColorTable, into the calling thread's own table, which keeps its room
// (and the hash table's) for the thread's next bitmap. Valid until the thread's next
// call. Null when any step fails.
const ColorTableEntry* ComputeThreadColorTable(const BitmapImageRep& bitmap, std::int64_t& colorCount);

// Hash, flatten, release. Null when either is missing or any step fails.
ColorTable ComputeColorTable(const BitmapImageRep* bitmap, std::int64_t* colorCount);

}  // namespace lumo
