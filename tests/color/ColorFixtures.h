#pragma once
// Small bitmaps for the colour tests: icons painted from a list of colour runs,
// and raw buffers of any layout.

#include <cstdint>
#include <memory>
#include <vector>

#include "color/BitmapImageRep.h"
#include "support/Bitmap.h"
#include "support/Image.h"

namespace lumo::test {

struct Rgba {
    std::uint8_t r, g, b, a = 255;
};

// `pixels` pixels of one colour.
struct ColorRun {
    Rgba color;
    int pixels;
};

// A side x side premultiplied icon filled with the runs in pixel order (rows top
// first); pixels left over stay transparent.
inline std::shared_ptr<Bitmap> iconBitmap(int side, const std::vector<ColorRun>& runs) {
    auto bitmap = std::make_shared<Bitmap>(side, side);
    int next = 0;
    for (const ColorRun& run : runs)
        for (int i = 0; i < run.pixels && next < side * side; ++i, ++next)
            bitmap->setStraightPixel(next % side, next / side, run.color.r, run.color.g, run.color.b, run.color.a);
    return bitmap;
}

inline BitmapImageRepRef iconRep(int side, const std::vector<ColorRun>& runs) {
    return BitmapImageRep::withBitmap(iconBitmap(side, runs));
}

inline ImageRef iconImage(int side, const std::vector<ColorRun>& runs) {
    return Image::fromBitmap(iconBitmap(side, runs), "icon");
}

// A meshed 8-bit RGB(A) buffer of width x height given pixel by pixel, rows top first.
inline BitmapImageRepRef meshedRep(int width, int height, const std::vector<Rgba>& pixels, bool withAlpha,
                                   std::uint64_t format = 0) {
    BitmapLayout layout;
    layout.pixelsWide = width;
    layout.pixelsHigh = height;
    layout.samplesPerPixel = withAlpha ? 4 : 3;
    layout.bitsPerPixel = withAlpha ? 32 : 24;
    layout.bytesPerRow = width * (withAlpha ? 4 : 3);
    layout.hasAlpha = withAlpha;
    layout.isOpaque = !withAlpha;
    layout.bitmapFormat = format;
    std::vector<std::uint8_t> bytes;
    for (const Rgba& p : pixels) {
        if (withAlpha && (format & kAlphaFirstBitmapFormat)) bytes.push_back(p.a);
        bytes.insert(bytes.end(), {p.r, p.g, p.b});
        if (withAlpha && !(format & kAlphaFirstBitmapFormat)) bytes.push_back(p.a);
    }
    return BitmapImageRep::withLayout(layout, std::move(bytes));
}

}  // namespace lumo::test
