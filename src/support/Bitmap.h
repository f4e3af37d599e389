#pragma once
// An RGBA pixel buffer, 8 bits per sample, premultiplied alpha, rows top first.
// Its pixels come from, and go back to, the PixelBufferPool while that is open.

#include <cstdint>
#include <vector>

namespace lumo {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);  // cleared to transparent black
    Bitmap(const Bitmap&) = default;
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(const Bitmap&) = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    ~Bitmap();

    int width() const { return _width; }
    int height() const { return _height; }
    int bytesPerRow() const { return _width * 4; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }

    std::uint8_t* data() { return _pixels.data(); }
    const std::uint8_t* data() const { return _pixels.data(); }
    std::size_t byteCount() const { return _pixels.size(); }

    // Pixel (x, y) with y = 0 the top row: pointer to its R, G, B, A samples.
    std::uint8_t* pixel(int x, int y) { return _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    }
    // Sets a pixel from straight (not premultiplied) samples.
    void setStraightPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

    bool operator==(const Bitmap&) const = default;

private:
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace lumo
