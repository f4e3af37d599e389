#include "ui/qt/ShadowBlur.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace lumo {

namespace {

// One box pass over `count` pixels spaced `stride` apart, each channel averaged over
// the 2 * radius + 1 pixels around it.
void boxLine(std::uint32_t* pixels, int count, int stride, int radius, std::vector<std::uint32_t>& scratch) {
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = pixels[i * stride];
    const auto window = static_cast<std::uint32_t>(2 * radius + 1);
    std::uint32_t sum[4] = {0, 0, 0, 0};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count) return;
        std::uint32_t p = scratch[index];
        for (int c = 0; c < 4; ++c) sum[c] += static_cast<std::uint32_t>(sign) * ((p >> (8 * c)) & 0xff);
    };
    for (int i = -radius; i < radius; ++i) add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
        pixels[i * stride] = out;
        add(i - radius, -1);
    }
}

}  // namespace

void blurImage(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    // Three boxes of width w give a Gaussian of variance (w * w - 1) / 4.
    int width = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1)));
    int radius = width / 2;
    if (radius < 1) return;
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    int rowStride = static_cast<int>(image.bytesPerLine() / 4);
    std::vector<std::uint32_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y) boxLine(pixels + y * rowStride, image.width(), 1, radius, scratch);
        for (int x = 0; x < image.width(); ++x) boxLine(pixels + x, image.height(), rowStride, radius, scratch);
    }
}

}  // namespace lumo
