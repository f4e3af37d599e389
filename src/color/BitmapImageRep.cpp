/*
 * Wraps pixel data together with a description of its layout, either by viewing an existing bitmap
 * or by taking over a byte buffer. bitmapImageRep prefers the image's own bitmap and otherwise
 * draws the image through the process-wide renderer, which setOffscreenRenderer has to install
 * first. Both factories point _data at storage the object itself keeps alive. withLayout accepts a
 * layout only after layoutFits has checked it, so the plane offsets computed later for an owned
 * buffer cannot overflow or leave it.
 */
#include "color/BitmapImageRep.h"

#include <cmath>
#include <optional>

#include "support/Log.h"

namespace lumo {

namespace {

OffscreenRenderer& offscreenRenderer() {
    static OffscreenRenderer renderer;
    return renderer;
}

// a * b, or nullopt when it does not fit: layouts come from outside, and a wrapped
// product would accept a bitmap far larger than its bytes.
std::optional<std::int64_t> product(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) return std::nullopt;
    return out;
}

// Whether `byteCount` bytes hold every sample the layout addresses.
bool layoutFits(const BitmapLayout& l, std::size_t byteCount) {
    if (l.pixelsWide < 0 || l.pixelsHigh < 0 || l.bitsPerSample <= 0 || l.samplesPerPixel < 1 ||
        l.bytesPerRow < 0 || l.bitsPerPixel <= 0)
        return false;
    if (l.isPlanar && l.samplesPerPixel > kMaxBitmapPlanes) return false;
    // A planar pixel has one sample in each plane, so the pixel and row checks below apply to a
    // single plane.
    const std::int64_t samplesInPixel = l.isPlanar ? 1 : l.samplesPerPixel;
    const auto pixelBits = product(samplesInPixel, l.bitsPerSample);
    if (!pixelBits || l.bitsPerPixel < *pixelBits) return false;
    // Compared in bits because a pixel need not fill whole bytes: 10 pixels of 32 bits use 320
    // bits, so bytesPerRow must be at least 40; more is padding.
    const auto rowBits = product(l.bytesPerRow, 8), usedRowBits = product(l.pixelsWide, l.bitsPerPixel);
    if (!rowBits || !usedRowBits || *rowBits < *usedRowBits) return false;
    const std::int64_t planes = l.isPlanar ? l.samplesPerPixel : 1;
    const auto planeBytes = product(l.bytesPerRow, l.pixelsHigh);
    const auto needed = planeBytes ? product(*planeBytes, planes) : std::nullopt;
    return needed && static_cast<std::uint64_t>(*needed) <= byteCount;
}

}  // namespace

BitmapImageRepRef BitmapImageRep::withBitmap(std::shared_ptr<const Bitmap> bitmap) {
    if (!bitmap) return nullptr;
    std::shared_ptr<BitmapImageRep> rep(new BitmapImageRep());
    // The fields not set here keep the BitmapLayout defaults, which already describe RGBA8 with
    // alpha last.
    rep->_layout.pixelsWide = bitmap->width();
    rep->_layout.pixelsHigh = bitmap->height();
    rep->_layout.bytesPerRow = bitmap->bytesPerRow();
    rep->_data = bitmap->data();
    // Moved last, since the lines above still read through the pointer.
    rep->_bitmap = std::move(bitmap);
    return rep;
}

BitmapImageRepRef BitmapImageRep::withLayout(const BitmapLayout& layout, std::vector<std::uint8_t> bytes) {
    if (!layoutFits(layout, bytes.size())) return nullptr;
    std::shared_ptr<BitmapImageRep> rep(new BitmapImageRep());
    rep->_layout = layout;
    rep->_bytes = std::move(bytes);
    // Taken from the member after the move, so it points into the buffer this object owns.
    rep->_data = rep->_bytes.data();
    return rep;
}

const char* BitmapImageRep::colorSpaceName() const {
    switch (_layout.colorSpaceModel) {
        case ColorSpaceModel::Gray: return "DeviceGray";
        case ColorSpaceModel::RGB: return "DeviceRGB";
        case ColorSpaceModel::CMYK: return "DeviceCMYK";
        case ColorSpaceModel::LAB: return "Lab";
        case ColorSpaceModel::DeviceN: return "DeviceN";
        case ColorSpaceModel::Unknown: break;
    }
    return "Unknown";
}

void BitmapImageRep::getBitmapDataPlanes(std::array<const std::uint8_t*, kMaxBitmapPlanes>& planes) const {
    planes.fill(nullptr);
    // With 16 bytes per row and 4 rows a plane takes 64 bytes, so plane 2 starts at byte 128.
    const std::int64_t planeBytes = _layout.bytesPerRow * _layout.pixelsHigh;
    for (std::int64_t k = 0; k < numberOfPlanes() && k < kMaxBitmapPlanes; ++k)
        planes[k] = _data ? _data + k * planeBytes : nullptr;
}

void setOffscreenRenderer(OffscreenRenderer renderer) { offscreenRenderer() = std::move(renderer); }

BitmapImageRepRef bitmapImageRep(const Image& image) {
    if (image.bitmap()) return BitmapImageRep::withBitmap(image.bitmap());
    const Size size = image.size();
    // Written as negated comparisons so that a NaN size is refused too.
    if (!(size.width > 0) || !(size.height > 0)) {
        logFormat("Invalid image size for creating new bitmap in %s", "bitmapImageRep");
        return nullptr;
    }
    if (!offscreenRenderer()) return nullptr;
    // Rounded up so that a fractional size keeps its last partial pixel: 15.2 gives 16.
    const int width = static_cast<int>(std::ceil(size.width));
    const int height = static_cast<int>(std::ceil(size.height));
    return BitmapImageRep::withBitmap(offscreenRenderer()(image, width, height));
}

}  // namespace lumo
