#pragma once
// A bitmap as the colour histogram sees it: the pixel data plus the properties
// of its layout (size, samples, planes, alpha placement, colour space model).
// It either views the icon loader's RGBA8 premultiplied Bitmap or owns a buffer
// of any other layout, so that every layout the histogram accepts can be fed to it.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "support/Bitmap.h"
#include "support/Image.h"

namespace lumo {

enum class ColorSpaceModel : std::int64_t { Unknown = -1, Gray = 0, RGB = 1, CMYK = 2, LAB = 3, DeviceN = 4 };

// Bits of bitmapFormat.
inline constexpr std::uint64_t kAlphaFirstBitmapFormat = 1;
inline constexpr std::uint64_t kAlphaNonpremultipliedBitmapFormat = 2;

inline constexpr int kMaxBitmapPlanes = 5;

struct BitmapLayout {
    std::int64_t pixelsWide = 0;
    std::int64_t pixelsHigh = 0;
    std::int64_t bitsPerSample = 8;
    std::int64_t samplesPerPixel = 4;
    std::int64_t bytesPerRow = 0;   // of one plane when planar
    std::int64_t bitsPerPixel = 32; // of one plane when planar
    bool isOpaque = false;
    bool hasAlpha = true;
    bool isPlanar = false;
    std::uint64_t bitmapFormat = 0;
    ColorSpaceModel colorSpaceModel = ColorSpaceModel::RGB;
};

class BitmapImageRep {
public:
    // A view of an RGBA8, alpha-last, premultiplied device-RGB bitmap; keeps it alive.
    static std::shared_ptr<const BitmapImageRep> withBitmap(std::shared_ptr<const Bitmap> bitmap);
    // A bitmap that owns `bytes` laid out as `layout`. Planar data holds its planes one
    // after the other, each bytesPerRow x pixelsHigh bytes. Null when the bytes cannot
    // hold the layout, so no reader can run past them.
    static std::shared_ptr<const BitmapImageRep> withLayout(const BitmapLayout& layout,
                                                            std::vector<std::uint8_t> bytes);

    const BitmapLayout& layout() const { return _layout; }
    std::int64_t pixelsWide() const { return _layout.pixelsWide; }
    std::int64_t pixelsHigh() const { return _layout.pixelsHigh; }
    std::int64_t bitsPerSample() const { return _layout.bitsPerSample; }
    std::int64_t samplesPerPixel() const { return _layout.samplesPerPixel; }
    std::int64_t bytesPerRow() const { return _layout.bytesPerRow; }
    std::int64_t bitsPerPixel() const { return _layout.bitsPerPixel; }
    bool isOpaque() const { return _layout.isOpaque; }
    bool hasAlpha() const { return _layout.hasAlpha; }
    bool isPlanar() const { return _layout.isPlanar; }
    std::uint64_t bitmapFormat() const { return _layout.bitmapFormat; }
    ColorSpaceModel colorSpaceModel() const { return _layout.colorSpaceModel; }
    const char* colorSpaceName() const;
    std::int64_t numberOfPlanes() const { return _layout.isPlanar ? _layout.samplesPerPixel : 1; }
    const std::uint8_t* bitmapData() const { return _data; }
    // The start of each plane; unused entries are null.
    void getBitmapDataPlanes(std::array<const std::uint8_t*, kMaxBitmapPlanes>& planes) const;

private:
    BitmapImageRep() = default;

    BitmapLayout _layout;
    const std::uint8_t* _data = nullptr;
    std::shared_ptr<const Bitmap> _bitmap;  // the viewed bitmap
    std::vector<std::uint8_t> _bytes;       // or the owned bytes
};

using BitmapImageRepRef = std::shared_ptr<const BitmapImageRep>;

// Draws a picture image into a bitmap of the given pixel size. The core has no
// raster library; the desktop layer installs one (QPainter on an image).
using OffscreenRenderer = std::function<std::shared_ptr<const Bitmap>(const Image& image, int width, int height)>;
void setOffscreenRenderer(OffscreenRenderer renderer);

// The image's bitmap; otherwise a bitmap made by drawing the image at its own size
// (needs an offscreen renderer). Null when there is neither.
BitmapImageRepRef bitmapImageRep(const Image& image);

}  // namespace lumo
