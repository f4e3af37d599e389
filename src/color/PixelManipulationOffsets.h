#pragma once
// Where each channel of a pixel lies, for every bitmap layout the colour
// histogram accepts. The sample of channel c for the pixel (x, y) is at
//   bitmapData + y * bytesPerRow + x * bytesPerPixel + c's offset.

#include <array>
#include <cstdint>

#include "color/BitmapImageRep.h"

namespace lumo {

struct PixelManipulationOffsets {
    const BitmapImageRep* bitmap = nullptr;
    bool valid = false;
    std::int64_t pixelsWide = 0;
    std::int64_t pixelsHigh = 0;
    std::int64_t bitsPerSample = 0;
    std::int64_t samplesPerPixel = 0;
    std::int64_t bytesPerRow = 0;
    std::int64_t bitsPerPixel = 0;
    std::int64_t bytesPerPixel = 0;
    bool isOpaque = false;
    bool hasAlpha = false;
    std::uint64_t bitmapFormat = 0;
    bool alphaPremultiplied = false;
    bool isPlanar = false;
    std::int64_t numberOfPlanes = 0;
    const char* colorSpace = nullptr;
    std::int64_t colorSpaceModel = 0;
    double imageGamma = 0;
    std::uint64_t redOffset = 0, greenOffset = 0, blueOffset = 0, grayOffset = 0, alphaOffset = 0;
    const std::uint8_t* bitmapData = nullptr;
    std::array<const std::uint8_t*, kMaxBitmapPlanes> planes{};
    std::array<const std::uint8_t*, 5> unusedPointers{};  // always null
};

// Fills `offsets` for `bitmap` and answers whether the layout is supported. An
// unsupported colour space model clears the whole record.
bool initializePixelManipulationOffsets(const BitmapImageRep& bitmap, PixelManipulationOffsets& offsets,
                                        double imageGamma);

}  // namespace lumo
