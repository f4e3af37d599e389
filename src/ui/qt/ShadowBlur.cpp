#include "ui/qt/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumo {

namespace {

// The blur runs on one channel at a time, laid out as its own plane of bytes: each
// pass then reads memory in order, and a channel that is zero everywhere (the colour of
// a black shadow) is left out. Every value is the rounded mean of the 2 * radius + 1
// values around it along the pass, those outside the image counting as zero.
class BoxPasses {
public:
    BoxPasses(int width, int height, int radius)
        : _width(width), _height(height), _radius(radius), _scratch(std::size_t(width) * height), _sums(width) {
        // Every mean the passes can meet, looked up rather than divided for each value.
        const std::uint32_t window = 2 * radius + 1;
        _means.resize(255 * window + 1);
        for (std::uint32_t sum = 0; sum < _means.size(); ++sum) _means[sum] = std::uint8_t((sum + window / 2) / window);
    }

    void blur(std::vector<std::uint8_t>& plane) {
        for (int pass = 0; pass < 3; ++pass) {
            alongRows(plane.data(), _scratch.data());
            alongColumns(_scratch.data(), plane.data());
        }
    }

private:
    std::uint8_t mean(std::uint32_t sum) const { return _means[sum]; }

    void alongRows(const std::uint8_t* in, std::uint8_t* out) const {
        for (int y = 0; y < _height; ++y) {
            const std::uint8_t* row = in + std::size_t(y) * _width;
            std::uint8_t* to = out + std::size_t(y) * _width;
            std::uint32_t sum = 0;
            for (int i = 0; i < std::min(_radius, _width); ++i) sum += row[i];
            for (int x = 0; x < _width; ++x) {
                if (x + _radius < _width) sum += row[x + _radius];
                to[x] = mean(sum);
                if (x - _radius >= 0) sum -= row[x - _radius];
            }
        }
    }

    // All columns at once, a row at a time, so that memory is read in order.
    void alongColumns(const std::uint8_t* in, std::uint8_t* out) {
        std::fill(_sums.begin(), _sums.end(), 0u);
        const auto row = [&](int y) { return in + std::size_t(y) * _width; };
        for (int i = 0; i < std::min(_radius, _height); ++i)
            for (int x = 0; x < _width; ++x) _sums[x] += row(i)[x];
        for (int y = 0; y < _height; ++y) {
            if (y + _radius < _height)
                for (int x = 0; x < _width; ++x) _sums[x] += row(y + _radius)[x];
            std::uint8_t* to = out + std::size_t(y) * _width;
            for (int x = 0; x < _width; ++x) to[x] = mean(_sums[x]);
            if (y - _radius >= 0)
                for (int x = 0; x < _width; ++x) _sums[x] -= row(y - _radius)[x];
        }
    }

    int _width, _height, _radius;
    std::vector<std::uint8_t> _means;
    std::vector<std::uint8_t> _scratch;
    std::vector<std::uint32_t> _sums;
};

}  // namespace

void blurImage(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied) return;
    // Three boxes of width w give a Gaussian of variance (w * w - 1) / 4.
    int width = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1)));
    int radius = width / 2;
    if (radius < 1) return;
    const int w = image.width(), h = image.height();
    BoxPasses passes(w, h, radius);
    std::vector<std::uint8_t> plane(std::size_t(w) * h);
    for (int channel = 0; channel < 4; ++channel) {
        const int shift = 8 * channel;
        bool any = false;
        for (int y = 0; y < h; ++y) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                plane[std::size_t(y) * w + x] = std::uint8_t(pixels[x] >> shift);
                any |= plane[std::size_t(y) * w + x] != 0;
            }
        }
        if (!any) continue;
        passes.blur(plane);
        const std::uint32_t keep = ~(0xffu << shift);
        for (int y = 0; y < h; ++y) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) pixels[x] = (pixels[x] & keep) | (std::uint32_t(plane[std::size_t(y) * w + x]) << shift);
        }
    }
}

}  // namespace lumo
