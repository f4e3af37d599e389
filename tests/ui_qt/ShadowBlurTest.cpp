#include "ui/qt/ShadowBlur.h"

#include <gtest/gtest.h>

#include <QColor>

namespace lumo {
namespace {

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

TEST(ShadowBlur, AWiderBlurSpreadsFurther) {
    QImage narrow = dotImage(), wide = dotImage();
    blurImage(narrow, 1);
    blurImage(wide, 3);
    EXPECT_GT(alphaAt(narrow, 10, 10), alphaAt(wide, 10, 10));
    EXPECT_EQ(alphaAt(narrow, 15, 10), 0);
    EXPECT_GT(alphaAt(wide, 15, 10), 0);
}

TEST(ShadowBlur, NoBlurOrAnotherPixelFormatLeavesTheImageAlone) {
    QImage none = dotImage();
    blurImage(none, 0);
    EXPECT_EQ(none, dotImage());
    QImage other = dotImage().convertToFormat(QImage::Format_RGBA8888);
    QImage before = other;
    blurImage(other, 2);
    EXPECT_EQ(other, before);
}

}  // namespace
}  // namespace lumo
