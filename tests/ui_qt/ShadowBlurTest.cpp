/*
 * Checks blurImage in two ways: by the properties of one blurred dot (symmetry, weight, reach) and
 * by exact comparison with referenceBlur, a slow box blur that serves as the yardstick. The images
 * come from dotImage or from speckled, whose seeded noise makes a failure repeatable. The last
 * test covers input that must come back unchanged.
 */
#include "ui/qt/ShadowBlur.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace lumo {
namespace {

// Ten clear pixels lie on each side of the dot, so even sigma 3, which reaches 9 pixels by
// referenceBlur's formula, loses no weight over an edge.
QImage dotImage() {
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(10, 10, QColor(255, 255, 255, 255));
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(ShadowBlur, ADotSpreadsEvenlyAndKeepsItsWeight) {
    QImage image = dotImage();
    blurImage(image, 1.5);
    EXPECT_LT(alphaAt(image, 10, 10), 255);
    EXPECT_GT(alphaAt(image, 11, 10), 0);
    // Sigma 1.5 means radius 1, and three passes carry the dot 3 pixels, so d stops there.
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(alphaAt(image, 10 - d, 10), alphaAt(image, 10 + d, 10)) << d;
        EXPECT_EQ(alphaAt(image, 10, 10 - d), alphaAt(image, 10, 10 + d)) << d;
        EXPECT_EQ(alphaAt(image, 10 + d, 10), alphaAt(image, 10, 10 + d)) << d;
        EXPECT_GE(alphaAt(image, 10 + d - 1, 10), alphaAt(image, 10 + d, 10)) << d;
    }
    EXPECT_EQ(alphaAt(image, 0, 0), 0);
    int total = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) total += alphaAt(image, x, y);
    EXPECT_NEAR(total, 255, 40);  // rounding in each pass, nothing lost at the edges
}

// The blur as first written, one pixel at a time with all four channels together: the
// faster blur must give exactly its pixels.
void referenceBlur(QImage& image, double sigma) {
    // Both divisions matter: sigma 1.5 gives sqrt(10) = 3.16, rounded to 3 and halved to 1; sigma
    // 3 gives 6.08, then 6, then 3. Sigma 0 gives 0 and returns early.
    const int radius = static_cast<int>(std::lround(std::sqrt(4 * sigma * sigma + 1))) / 2;
    if (radius < 1) return;
    const auto line = [radius](std::uint32_t* pixels, int count, int stride) {
        // The line is written in place, so the sums must read from a copy, or they would take in
        // pixels already blurred.
        std::vector<std::uint32_t> in(count);
        for (int i = 0; i < count; ++i) in[i] = pixels[i * stride];
        const std::uint32_t window = 2 * radius + 1;
        for (int i = 0; i < count; ++i) {
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                // Positions past the ends add nothing, yet the divisor stays the whole window, so
                // borders fade as if clear pixels lay outside.
                std::uint32_t sum = 0;
                for (int j = i - radius; j <= i + radius; ++j)
                    if (j >= 0 && j < count) sum += (in[j] >> (8 * c)) & 0xff;
                out |= ((sum + window / 2) / window) << (8 * c);
            }
            pixels[i * stride] = out;
        }
    };
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const int stride = int(image.bytesPerLine() / 4);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y) line(pixels + y * stride, image.width(), 1);
        for (int x = 0; x < image.width(); ++x) line(pixels + x, image.height(), stride);
    }
}

QImage speckled(int width, int height, bool coloured, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int alpha = random() % 3 == 0 ? 0 : int(random() % 256);
            // In a premultiplied format no colour may exceed its alpha, hence the range 0 to
            // alpha.
            const auto part = [&] { return coloured && alpha > 0 ? int(random() % (alpha + 1)) : 0; };
            image.setPixel(x, y, qRgba(part(), part(), part(), alpha));
        }
    return image;
}

TEST(ShadowBlur, GivesThePixelsOfAPlainBoxBlurForShadowsAndColouredImages) {
    const struct {
        int width, height;
        bool coloured;
        double sigma;
    } cases[] = {
        {90, 40, false, 1.5},  // the filter string's black shadow
        {90, 40, true, 1.5},   {33, 17, true, 3},  {7, 5, true, 4},    // narrower than the boxes
        {1, 1, true, 2},       {64, 2, false, 0.8}, {3, 50, true, 2.5},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        QImage fast = speckled(c.width, c.height, c.coloured, seed++), expected = fast;
        blurImage(fast, c.sigma);
        referenceBlur(expected, c.sigma);
        EXPECT_EQ(fast, expected) << c.width << "x" << c.height << " sigma " << c.sigma << (c.coloured ? " coloured" : "");
    }
}

TEST(ShadowBlur, AWiderBlurSpreadsFurther) {
    QImage narrow = dotImage(), wide = dotImage();
    blurImage(narrow, 1);
    blurImage(wide, 3);
    EXPECT_GT(alphaAt(narrow, 10, 10), alphaAt(wide, 10, 10));
    // Five pixels from the dot: beyond the 3 that sigma 1 reaches, within the 9 of sigma 3.
    EXPECT_EQ(alphaAt(narrow, 15, 10), 0);
    EXPECT_GT(alphaAt(wide, 15, 10), 0);
}

TEST(ShadowBlur, NoBlurOrAnotherPixelFormatLeavesTheImageAlone) {
    QImage none = dotImage();
    blurImage(none, 0);
    EXPECT_EQ(none, dotImage());
    // This format also has 32 bits a pixel, so checking the depth alone would not tell it apart.
    QImage other = dotImage().convertToFormat(QImage::Format_RGBA8888);
    QImage before = other;
    blurImage(other, 2);
    EXPECT_EQ(other, before);
}

}  // namespace
}  // namespace lumo
