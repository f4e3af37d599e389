/*
 * Checks the scaled bitmap copies that ScaledBitmapCache hands out, and when it reuses, drops or
 * refuses them. Tests build caches of their own with a chosen byte budget, so their counts do not
 * depend on each other. QImage::cacheKey() tells reuse from new work: images sharing the same
 * pixel data have the same key, and a freshly made copy has another.
 */
#include "ui/qt/ScaledBitmapCache.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include "QtTestApp.h"

namespace lumo {
namespace {

// Different arguments give bitmaps that can be told apart, and each call makes a new object even
// when the values are equal.
std::shared_ptr<const Bitmap> rows(std::uint8_t topRed, std::uint8_t bottomBlue) {
    auto bitmap = std::make_shared<Bitmap>(2, 2);
    for (int x = 0; x < 2; ++x) {
        bitmap->setStraightPixel(x, 0, topRed, 0, 0, 255);
        bitmap->setStraightPixel(x, 1, 0, 0, bottomBlue, 255);
    }
    return bitmap;
}

// Four bytes a pixel make 400 bytes, the unit in which the budgets below are set.
constexpr std::size_t kTenByTen = 10 * 10 * 4;

TEST(ScaledBitmapCache, AScaledCopyKeepsTheRowsUprightInTheScreensFormat) {
    ScaledBitmapCache cache(1 << 20);
    QImage image = cache.scaled(rows(255, 255), 10, 10, false);
    ASSERT_EQ(image.size(), QSize(10, 10));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // Two rows stretched to ten meet at row 5, so rows 1 and 8 lie clearly inside the red and the
    // blue half.
    EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5, 8), QColor(Qt::blue));
}

// Icons are held at the size they are drawn, and their copy for the screen is then
// made without a painter: its pixels are the ones a painter gives, in the screen's
// format, upright, also where the icon is translucent or empty.
TEST(ScaledBitmapCache, ACopyAtTheBitmapsOwnSizeHasThePixelsAPainterGives) {
    auto bitmap = std::make_shared<Bitmap>(5, 3);
    // Picked by (x + y) % 5, so each row of five pixels contains all of these alphas, shifted by
    // one from row to row.
    const std::uint8_t alphas[] = {255, 200, 128, 1, 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap->setStraightPixel(x, y, std::uint8_t(40 * x + 10), std::uint8_t(90 * y), 170, alphas[(x + y) % 5]);
    QImage painted(5, 3, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        // Source mode replaces the pixels below instead of blending with them, so the reference
        // holds the converted bitmap alone.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // This QImage only wraps the bitmap's memory, so the bitmap has to stay alive while it is
        // drawn.
        painter.drawImage(QRectF(0, 0, 5, 3), QImage(bitmap->data(), 5, 3, int(bitmap->bytesPerRow()),
                                                     QImage::Format_RGBA8888_Premultiplied));
    }
    for (bool smooth : {false, true}) {
        // A new cache for each setting, so that neither result can come from the other's entry.
        ScaledBitmapCache cache(1 << 20);
        const QImage copy = cache.scaled(bitmap, 5, 3, smooth);
        ASSERT_EQ(copy.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.pixel(x, y), painted.pixel(x, y)) << x << "," << y << " smooth " << smooth;
    }
}

TEST(ScaledBitmapCache, TheSameBitmapAtTheSameSizeIsScaledOnce) {
    ScaledBitmapCache cache(1 << 20);
    auto bitmap = rows(255, 255);
    QImage first = cache.scaled(bitmap, 10, 10, true);
    EXPECT_EQ(cache.scaled(bitmap, 10, 10, true).cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.entryCount(), 1u);
    // Another size, another interpolation or another bitmap is another copy.
    EXPECT_NE(cache.scaled(bitmap, 12, 10, true).cacheKey(), first.cacheKey());
    EXPECT_NE(cache.scaled(bitmap, 10, 10, false).cacheKey(), first.cacheKey());
    EXPECT_NE(cache.scaled(rows(255, 255), 10, 10, true).cacheKey(), first.cacheKey());
    // The first copy and the three variations are all held at once, since together they stay far
    // below the budget of 1 MiB.
    EXPECT_EQ(cache.entryCount(), 4u);
}

TEST(ScaledBitmapCache, TheLeastRecentlyDrawnCopyLeavesFirstWhenTheBudgetIsFull) {
    // Room for exactly two copies, 800 bytes, so the third has to push one out.
    ScaledBitmapCache cache(2 * kTenByTen);
    auto a = rows(255, 255), b = rows(200, 200), c = rows(100, 100);
    qint64 aKey = cache.scaled(a, 10, 10, true).cacheKey();
    qint64 bKey = cache.scaled(b, 10, 10, true).cacheKey();
    cache.scaled(a, 10, 10, true);  // a is now the more recent
    // The order of use is now b, then a, so b leaves to make room for c.
    cache.scaled(c, 10, 10, true);
    EXPECT_EQ(cache.entryCount(), 2u);
    EXPECT_EQ(cache.byteCount(), 2 * kTenByTen);
    // This has to be asked before b: scaling b anew pushes out the oldest copy, which would be a
    // if a had not just been used again.
    EXPECT_EQ(cache.scaled(a, 10, 10, true).cacheKey(), aKey);
    EXPECT_NE(cache.scaled(b, 10, 10, true).cacheKey(), bKey);  // had been dropped: scaled anew
}

TEST(ScaledBitmapCache, ACopyLargerThanTheBudgetIsStillDrawnAndKeptAlone) {
    // The budget is 200 bytes while one copy takes 400, so even a single entry exceeds it.
    ScaledBitmapCache cache(kTenByTen / 2);
    auto bitmap = rows(255, 255);
    EXPECT_FALSE(cache.scaled(bitmap, 10, 10, true).isNull());
    EXPECT_FALSE(cache.scaled(rows(1, 1), 10, 10, true).isNull());
    // The second copy took the place of the first; the newest stays although it is over the
    // budget.
    EXPECT_EQ(cache.entryCount(), 1u);
}

TEST(ScaledBitmapCache, ANewBitmapAtTheAddressOfAGoneOneIsNotMistakenForIt) {
    ScaledBitmapCache cache(1 << 20);
    Bitmap storage(2, 2);
    storage.setStraightPixel(0, 0, 255, 0, 0, 255);
    // Two bitmaps that live at one address one after the other, as the allocator may arrange.
    auto first = std::shared_ptr<const Bitmap>(std::make_shared<int>(1), &storage);
    EXPECT_EQ(cache.scaled(first, 2, 2, false).pixelColor(0, 0), QColor(Qt::red));
    // Ends the first owner but not the pixels, which belong to the local variable. The next
    // pointer has the same address and a different owner, and that is all the cache has to tell
    // the two apart.
    first.reset();
    storage.setStraightPixel(0, 0, 0, 255, 0, 255);
    auto second = std::shared_ptr<const Bitmap>(std::make_shared<int>(2), &storage);
    EXPECT_EQ(cache.scaled(second, 2, 2, false).pixelColor(0, 0), QColor(Qt::green));
    // The outdated entry was replaced and not kept beside the new one.
    EXPECT_EQ(cache.entryCount(), 1u);
}

TEST(ScaledBitmapCache, NothingToScaleGivesANullImageAndNoEntry) {
    ScaledBitmapCache cache(1 << 20);
    // The cases are a null bitmap, one without pixels, a width of zero and a negative height; none
    // may leave an entry behind.
    EXPECT_TRUE(cache.scaled(nullptr, 10, 10, true).isNull());
    EXPECT_TRUE(cache.scaled(std::make_shared<Bitmap>(), 10, 10, true).isNull());
    EXPECT_TRUE(cache.scaled(rows(1, 1), 0, 10, true).isNull());
    EXPECT_TRUE(cache.scaled(rows(1, 1), 10, -1, true).isNull());
    EXPECT_EQ(cache.entryCount(), 0u);
    // Puts something into the cache first, so that clear() has an entry and its bytes to remove.
    cache.scaled(rows(1, 1), 10, 10, true);
    cache.clear();
    EXPECT_EQ(cache.entryCount(), 0u);
    EXPECT_EQ(cache.byteCount(), 0u);
}

}  // namespace
}  // namespace lumo
