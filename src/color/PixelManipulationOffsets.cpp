/*
 * Turns a bitmap's layout into byte offsets at which a pixel's channels can be read. The layout is
 * copied first, because the later steps work from the record alone. Channel offsets are then
 * chosen by sample count, alpha position and planarity, scaled from samples to bytes, and finally
 * checked against the pixel size. Only a layout that passes every step is marked valid.
 */
#include "color/PixelManipulationOffsets.h"

#include <algorithm>

namespace lumo {

namespace {

constexpr double kMinImageGamma = 0.3333333333333333;
constexpr double kMaxImageGamma = 1.0;

void readLayout(const BitmapImageRep& bitmap, PixelManipulationOffsets& o, double imageGamma) {
    o.pixelsWide = bitmap.pixelsWide();
    o.pixelsHigh = bitmap.pixelsHigh();
    o.bitsPerSample = bitmap.bitsPerSample();
    o.samplesPerPixel = bitmap.samplesPerPixel();
    o.bytesPerRow = bitmap.bytesPerRow();
    o.bitsPerPixel = bitmap.bitsPerPixel();
    o.isOpaque = bitmap.isOpaque();
    o.hasAlpha = bitmap.hasAlpha();
    o.bitmapFormat = bitmap.bitmapFormat();
    o.bitmapData = bitmap.bitmapData();
    o.isPlanar = bitmap.isPlanar();
    o.numberOfPlanes = bitmap.numberOfPlanes();
    bitmap.getBitmapDataPlanes(o.planes);
    o.bytesPerPixel = o.bitsPerPixel / 8;
    // Colour counts as premultiplied unless the format flag says otherwise, but only when there is
    // alpha to multiply by.
    o.alphaPremultiplied = o.hasAlpha && !(o.bitmapFormat & kAlphaNonpremultipliedBitmapFormat);
    // Out-of-range values are pulled in, not rejected: 2.2 becomes 1.0 and 0 becomes a third.
    o.imageGamma = std::clamp(imageGamma, kMinImageGamma, kMaxImageGamma);
    o.unusedPointers.fill(nullptr);
}

// Byte distance of plane k from the bitmap data.
std::uint64_t planeOffset(const PixelManipulationOffsets& o, int k) {
    // A missing plane yields 0, the same offset as a plane that starts at the bitmap data.
    if (!o.planes[k] || !o.bitmapData) return 0;
    return static_cast<std::uint64_t>(o.planes[k] - o.bitmapData);
}

// Sets the channel offsets; false for a sample count the histogram cannot read.
bool setChannelOffsets(PixelManipulationOffsets& o) {
    const bool alphaFirst = o.bitmapFormat & kAlphaFirstBitmapFormat;
    o.redOffset = o.greenOffset = o.blueOffset = o.grayOffset = o.alphaOffset = 0;
    switch (o.samplesPerPixel) {
        case 1:
            return true;
        case 2:
            if (o.isPlanar) {
                o.alphaOffset = planeOffset(o, alphaFirst ? 0 : 1);
                o.grayOffset = planeOffset(o, alphaFirst ? 1 : 0);
            } else {
                o.alphaOffset = alphaFirst ? 0 : 1;
                o.grayOffset = alphaFirst ? 1 : 0;
            }
            return true;
        case 3:
            if (o.isPlanar) {
                o.redOffset = planeOffset(o, 0);
                o.greenOffset = planeOffset(o, 1);
                o.blueOffset = planeOffset(o, 2);
            } else {
                o.redOffset = 0, o.greenOffset = 1, o.blueOffset = 2;
                // Three samples in four bytes leave a spare fourth byte, and alpha points there;
                // channelsInsidePixel ignores it unless the bitmap has alpha.
                o.alphaOffset = o.bytesPerPixel == 4 ? 3 : 0;
            }
            return true;
        case 4: {
            const int first = alphaFirst ? 1 : 0;  // index of red
            if (o.isPlanar) {
                o.alphaOffset = planeOffset(o, alphaFirst ? 0 : 3);
                o.redOffset = planeOffset(o, first);
                o.greenOffset = planeOffset(o, first + 1);
                o.blueOffset = planeOffset(o, first + 2);
            } else {
                o.alphaOffset = alphaFirst ? 0 : 3;
                o.redOffset = first, o.greenOffset = first + 1, o.blueOffset = first + 2;
            }
            return true;
        }
        default:
            return false;
    }
}

// Wide samples: meshed offsets are sample indices until scaled to bytes.
void scaleForWideSamples(PixelManipulationOffsets& o) {
    // Planar offsets are already byte distances between planes, so scaling would break them.
    // Widths round up to whole bytes: 12 or 16 bits give 2, turning RGBA's 0, 1, 2, 3 into 0, 2,
    // 4, 6.
    if (o.bitsPerSample < 9 || o.isPlanar) return;
    const std::uint64_t width = static_cast<std::uint64_t>((o.bitsPerSample + 7) / 8);
    for (std::uint64_t* offset : {&o.redOffset, &o.greenOffset, &o.blueOffset, &o.grayOffset, &o.alphaOffset})
        *offset *= width;
}

// Whether every sample the histogram reads lies inside its pixel: a layout whose
// samples are narrower than a byte, or wider than the pixel holds, would have the
// last pixels read past the bitmap's bytes.
bool channelsInsidePixel(const PixelManipulationOffsets& o) {
    // Plane distances may far exceed a pixel, so they can't be compared with its size.
    if (o.isPlanar) return o.bytesPerPixel >= 1;
    std::uint64_t last = 0;
    if (o.samplesPerPixel >= 3) last = std::max({o.redOffset, o.greenOffset, o.blueOffset});
    else last = o.grayOffset;
    // Offsets count from 0, hence the strict comparison below: 8-bit RGBA has its last channel at
    // 3 in a 4-byte pixel.
    if (o.hasAlpha) last = std::max(last, o.alphaOffset);
    return o.bitsPerSample >= 8 && last < static_cast<std::uint64_t>(o.bytesPerPixel);
}

}  // namespace

bool initializePixelManipulationOffsets(const BitmapImageRep& bitmap, PixelManipulationOffsets& o,
                                        double imageGamma) {
    const ColorSpaceModel model = bitmap.colorSpaceModel();
    if (model != ColorSpaceModel::Gray && model != ColorSpaceModel::RGB) {
        o = PixelManipulationOffsets{};
        return false;
    }
    o.bitmap = &bitmap;
    o.colorSpace = bitmap.colorSpaceName();
    o.colorSpaceModel = static_cast<std::int64_t>(model);
    // Cleared before the steps that can fail, so a reused record can't keep an earlier true. Those
    // failures leave the layout fields filled, unlike the colour model rejection above.
    o.valid = false;
    readLayout(bitmap, o, imageGamma);
    if (!setChannelOffsets(o)) return false;
    // Must come between the two checks: channelsInsidePixel compares bytes, not sample indices.
    scaleForWideSamples(o);
    if (!channelsInsidePixel(o)) return false;
    o.valid = true;
    return true;
}

}  // namespace lumo
