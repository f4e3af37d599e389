/*
 * Takes a bitmap's zeroed pixels from the shared pool, gives them back on destruction, and writes
 * single premultiplied pixels.
 */
#include "support/Bitmap.h"

#include <utility>

#include "support/PixelBufferPool.h"

namespace lumo {

Bitmap::Bitmap(int width, int height)
    : _width(width > 0 ? width : 0),
      _height(height > 0 ? height : 0),
      _pixels(PixelBufferPool::shared().take(static_cast<std::size_t>(_width) * _height * 4)) {}

Bitmap::~Bitmap() { PixelBufferPool::shared().giveBack(std::move(_pixels)); }

void Bitmap::setStraightPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = pixel(x, y);
    // Adding 127 makes the division round to nearest: c = 3, a = 128 gives 511 / 255 = 2, not 1.
    auto premultiply = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    p[0] = premultiply(r);
    p[1] = premultiply(g);
    p[2] = premultiply(b);
    p[3] = a;
}

}  // namespace lumo
