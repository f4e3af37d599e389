#pragma once
// Made-up application icons for the benchmarks: a diagonal two-colour gradient
// tile with soft corners, a shaded disc on it, a little grain, and transparent
// surroundings. Such an icon has a few thousand distinct colours, as drawn icons
// do. Variants differ in their colours, the disc's place and the grain.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "support/Bitmap.h"

namespace lumo::bench {

// Coverage of a rounded square with a soft edge two pixels wide.
inline double roundedSquareCoverage(double x, double y, int side, double inset, double radius) {
    const double lo = inset + radius, hi = side - inset - radius;
    const double dx = std::max({lo - x, 0.0, x - hi}), dy = std::max({lo - y, 0.0, y - hi});
    const double outside = std::hypot(dx, dy) - radius;
    return std::clamp(0.5 - outside / 2, 0.0, 1.0);
}

// Variant 0 is the icon that the colour analysis benchmark has always measured.
inline std::shared_ptr<Bitmap> realisticIcon(int side, int variant = 0) {
    auto bitmap = std::make_shared<Bitmap>(side, side);
    const double scale = side / 128.0;
    const double shift = (variant * 37) % 90;                    // moves the tile's colours
    const double discX = (64 + (variant + 4) % 9 - 4) * scale, discY = (58 + (variant + 3) % 7 - 3) * scale;
    std::uint32_t grain = 12345u + static_cast<std::uint32_t>(variant);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double coverage = roundedSquareCoverage(px, py, side, 6 * scale, 22 * scale);
            if (coverage <= 0) continue;
            const double t = (px + py) / (2.0 * side);
            double c[3] = {30 + 200 * t, 90 + 100 * (1 - t), 220 - 150 * t};
            const double d = std::hypot(px - discX, py - discY);
            if (d < 34 * scale) {  // the disc, lit from the top left
                const double light = 1 - std::hypot(px - discX + 12 * scale, py - discY + 12 * scale) / (60 * scale);
                const double edge = std::clamp(34 * scale - d, 0.0, 1.0);
                c[0] = c[0] * (1 - edge) + edge * (250 * light + 5);
                c[1] = c[1] * (1 - edge) + edge * (200 * light + 20);
                c[2] = c[2] * (1 - edge) + edge * (40 * light + 10);
            }
            grain = grain * 1103515245u + 12345u;
            const double noise = double((grain >> 16) % 9) - 4;
            const int rotate = variant % 3;  // which channel takes which colour
            auto channel = [&](int k) {
                const double value = c[(k + rotate) % 3] + (k == 0 ? shift : -shift / 2);
                return static_cast<std::uint8_t>(std::clamp(value + noise, 0.0, 255.0));
            };
            bitmap->setStraightPixel(x, y, channel(0), channel(1), channel(2),
                                     static_cast<std::uint8_t>(std::lround(coverage * 255)));
        }
    }
    return bitmap;
}

}  // namespace lumo::bench
