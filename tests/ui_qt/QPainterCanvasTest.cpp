#include "ui/qt/QPainterCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "support/Image.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using testing::qtTestApp;

constexpr int kSide = 100;
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Renders `draw` onto a transparent kSide x kSide image through the canvas.
QImage render(const std::function<void(QPainterCanvas&)>& draw) {
    qtTestApp();
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        QPainterCanvas canvas(painter, kSide);
        draw(canvas);
    }
    painter.end();
    return image;
}

// A sample in image coordinates (top-left origin): x, y, and whether it is painted.
struct Probe {
    int x, y;
    bool painted;
};

struct ShapeCase {
    std::string name;
    std::function<void(QPainterCanvas&)> draw;
    std::vector<Probe> probes;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class QPainterCanvasShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(QPainterCanvasShapes, PaintsWhereTheCoreCoordinatesSay) {
    QImage image = render(GetParam().draw);
    for (const Probe& p : GetParam().probes) {
        int alpha = qAlpha(image.pixel(p.x, p.y));
        if (p.painted) EXPECT_GT(alpha, 200) << "image pixel (" << p.x << ", " << p.y << ") should be painted";
        else EXPECT_LT(alpha, 30) << "image pixel (" << p.x << ", " << p.y << ") should be clear";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flip, QPainterCanvasShapes,
    ::testing::Values(
        ShapeCase{"RectNearTheCoreBottomLandsAtTheImageBottom",
                  [](QPainterCanvas& c) { c.fillRect(Rect(0, 0, 100, 10), kRed); },
                  {{50, 95, true}, {50, 5, false}, {50, 85, false}}},
        ShapeCase{"TranslateMovesUpInCoreCoordinates",
                  [](QPainterCanvas& c) {
                      c.translate(10, 20);
                      c.fillRect(Rect(0, 0, 10, 10), kRed);
                  },
                  {{15, 75, true}, {15, 85, false}, {15, 65, false}, {5, 75, false}}},
        ShapeCase{"ScaleGrowsAwayFromTheCoreOrigin",
                  [](QPainterCanvas& c) {
                      c.scale(2, 4);
                      c.fillRect(Rect(0, 0, 10, 10), kRed);
                  },
                  {{15, 65, true}, {25, 65, false}, {15, 55, false}}},
        ShapeCase{"CounterClockwisePieFromZeroToNinetyIsTheUpperRightQuadrant",
                  [](QPainterCanvas& c) { c.fillPath(Path().addPieSlice({50, 50}, 40, 0, 90), kRed, false); },
                  {{70, 30, true}, {30, 30, false}, {30, 70, false}, {70, 70, false}}},
        ShapeCase{"ClockwisePieFromZeroToNinetyIsEverythingElse",
                  [](QPainterCanvas& c) {
                      c.fillPath(Path().addPieSlice({50, 50}, 40, 0, 90, true), kRed, false);
                  },
                  {{70, 30, false}, {30, 30, true}, {30, 70, true}, {70, 70, true}}},
        ShapeCase{"PieWhoseEndLiesBehindItsStartWrapsRound",
                  [](QPainterCanvas& c) { c.fillPath(Path().addPieSlice({50, 50}, 40, 270, 90), kRed, false); },
                  {{70, 30, true}, {70, 70, true}, {30, 30, false}, {30, 70, false}}},
        ShapeCase{"EvenOddLeavesTheInnerSquareOpen",
                  [](QPainterCanvas& c) {
                      c.fillPath(Path().addRect(Rect(10, 10, 80, 80)).addRect(Rect(30, 30, 40, 40)), kRed, true);
                  },
                  {{50, 50, false}, {20, 50, true}}},
        ShapeCase{"NonZeroFillsTheInnerSquareToo",
                  [](QPainterCanvas& c) {
                      c.fillPath(Path().addRect(Rect(10, 10, 80, 80)).addRect(Rect(30, 30, 40, 40)), kRed, false);
                  },
                  {{50, 50, true}, {20, 50, true}}},
        ShapeCase{"CapsuleHasRoundEndsAndASolidMiddle",
                  [](QPainterCanvas& c) { c.fillCapsule(Rect(10, 40, 80, 20), kRed); },
                  {{50, 50, true}, {12, 50, true}, {11, 41, false}, {88, 58, false}, {50, 35, false}}},
        ShapeCase{"ClipRectKeepsOnlyTheLowerLeftCorner",
                  [](QPainterCanvas& c) {
                      c.clipToRect(Rect(0, 0, 50, 50));
                      c.fillRect(Rect(0, 0, 100, 100), kRed);
                  },
                  {{25, 75, true}, {75, 75, false}, {25, 25, false}}},
        ShapeCase{"EvenOddClipPathCutsAHole",
                  [](QPainterCanvas& c) {
                      c.clipToPath(Path().addRect(Rect(0, 0, 100, 100)).addRect(Rect(25, 25, 50, 50)), true);
                      c.fillRect(Rect(0, 0, 100, 100), kRed);
                  },
                  {{50, 50, false}, {10, 10, true}}},
        ShapeCase{"RestoreEndsAClip",
                  [](QPainterCanvas& c) {
                      c.save();
                      c.clipToRect(Rect(0, 0, 10, 10));
                      c.restore();
                      c.fillRect(Rect(0, 0, 100, 100), kRed);
                  },
                  {{50, 50, true}}},
        ShapeCase{"StrokedRectangleIsHollow",
                  [](QPainterCanvas& c) { c.strokeRect(Rect(10, 10, 80, 80), kRed, 4); },
                  {{10, 50, true}, {50, 90, true}, {50, 50, false}}},
        ShapeCase{"LineRunsBetweenCorePoints",
                  [](QPainterCanvas& c) { c.drawLine({0, 80}, {100, 80}, kRed, 4); },
                  {{50, 20, true}, {50, 80, false}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

std::shared_ptr<Image> twoRowBitmap() {
    // Top row red, bottom row blue: rows in a bitmap run top first.
    auto bitmap = std::make_shared<Bitmap>(2, 2);
    for (int x = 0; x < 2; ++x) {
        bitmap->setStraightPixel(x, 0, 255, 0, 0, 255);
        bitmap->setStraightPixel(x, 1, 0, 0, 255, 255);
    }
    return Image::fromBitmap(bitmap, "rows");
}

TEST(QPainterCanvasImages, ABitmapIsDrawnUprightInItsDestination) {
    auto image = twoRowBitmap();
    QImage out = render([&](QPainterCanvas& c) { c.drawImage(*image, Rect(0, 0, 50, 50), 1, Interpolation::None); });
    // The destination is the core's lower-left quarter: the image's lower-left quarter.
    EXPECT_EQ(QColor(out.pixel(25, 60)), QColor(Qt::red));
    EXPECT_EQ(QColor(out.pixel(25, 90)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(out.pixel(25, 25)), 0);
    EXPECT_EQ(qAlpha(out.pixel(75, 75)), 0);
}

TEST(QPainterCanvasImages, OpacityAndPremultipliedPixelsBlendAsTheyShould) {
    auto bitmap = std::make_shared<Bitmap>(1, 1);
    bitmap->setStraightPixel(0, 0, 0, 255, 0, 128);  // half-transparent green
    auto halfGreen = Image::fromBitmap(bitmap);
    auto opaque = twoRowBitmap();
    QImage out = render([&](QPainterCanvas& c) {
        c.drawImage(*halfGreen, Rect(0, 0, 50, 100), 1, Interpolation::None);
        c.drawImage(*opaque, Rect(50, 0, 50, 100), 0.5, Interpolation::None);
    });
    QColor green = out.pixelColor(25, 50);
    EXPECT_NEAR(green.alpha(), 128, 3);
    EXPECT_NEAR(green.green(), 255, 3);  // unpremultiplied: full green, not a darkened one
    EXPECT_EQ(green.red(), 0);
    EXPECT_NEAR(qAlpha(out.pixel(75, 25)), 128, 3);
}

TEST(QPainterCanvasImages, OneBitmapDrawnAtTwoSizesLandsRightBothTimes) {
    auto image = twoRowBitmap();
    QImage out = render([&](QPainterCanvas& c) {
        c.drawImage(*image, Rect(0, 0, 20, 20), 1, Interpolation::None);
        c.drawImage(*image, Rect(50, 50, 40, 40), 1, Interpolation::None);
        c.drawImage(*image, Rect(0, 0, 20, 20), 1, Interpolation::None);  // again, now from the cache
    });
    EXPECT_EQ(QColor(out.pixel(10, 85)), QColor(Qt::red));
    EXPECT_EQ(QColor(out.pixel(10, 95)), QColor(Qt::blue));
    EXPECT_EQ(QColor(out.pixel(70, 15)), QColor(Qt::red));
    EXPECT_EQ(QColor(out.pixel(70, 45)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(out.pixel(70, 55)), 0);
    EXPECT_EQ(qAlpha(out.pixel(30, 85)), 0);
}

TEST(QPainterCanvasImages, ABitmapInsideAScaledPictureFollowsThePicturesScale) {
    RecordingCanvas recorder;
    recorder.drawImage(*twoRowBitmap(), Rect(0, 0, 5, 5), 1, Interpolation::None);  // the picture's lower-left quarter
    auto picture = Image::fromPicture(recorder.picture(), {10, 10});
    QImage out = render([&](QPainterCanvas& c) { c.drawImage(*picture, Rect(0, 0, 100, 100), 1, Interpolation::None); });
    EXPECT_EQ(QColor(out.pixel(25, 60)), QColor(Qt::red));
    EXPECT_EQ(QColor(out.pixel(25, 90)), QColor(Qt::blue));
    EXPECT_EQ(qAlpha(out.pixel(75, 25)), 0);
}

TEST(QPainterCanvasImages, ZeroOpacityOrAnEmptyDestinationDrawsNothing) {
    auto image = twoRowBitmap();
    QImage out = render([&](QPainterCanvas& c) {
        c.drawImage(*image, Rect(0, 0, 100, 100), 0, Interpolation::Default);
        c.drawImage(*image, Rect(0, 0, 0, 100), 1, Interpolation::Default);
        c.drawImage(*Image::fromBitmap(nullptr), Rect(0, 0, 100, 100), 1, Interpolation::Default);
    });
    for (int y = 0; y < kSide; y += 10)
        for (int x = 0; x < kSide; x += 10) ASSERT_EQ(qAlpha(out.pixel(x, y)), 0);
}

TEST(QPainterCanvasImages, APictureIsReplayedScaledIntoItsDestinationInCoreCoordinates) {
    RecordingCanvas recorder;
    recorder.fillRect(Rect(0, 0, 10, 5), kBlue);     // the picture's lower half
    recorder.fillRect(Rect(0, 5, 10, 20), kRed);     // runs past the picture's top: clipped
    auto picture = Image::fromPicture(recorder.picture(), {10, 10}, "picture");
    QImage out = render([&](QPainterCanvas& c) { c.drawImage(*picture, Rect(0, 50, 100, 40), 1, Interpolation::Default); });
    // Destination spans core y 50..90, that is image rows 10..50.
    EXPECT_EQ(QColor(out.pixel(50, 40)), QColor(Qt::blue));
    EXPECT_EQ(QColor(out.pixel(50, 20)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(out.pixel(50, 5)), 0);
    EXPECT_EQ(qAlpha(out.pixel(50, 60)), 0);
}

TEST(QPainterCanvasImages, APicturesOpacityAppliesToWhatItDraws) {
    RecordingCanvas recorder;
    recorder.fillRect(Rect(0, 0, 10, 10), kRed);
    auto picture = Image::fromPicture(recorder.picture(), {10, 10});
    QImage out = render([&](QPainterCanvas& c) { c.drawImage(*picture, Rect(0, 0, 100, 100), 0.25, Interpolation::Default); });
    EXPECT_NEAR(qAlpha(out.pixel(50, 50)), 64, 3);
}

// The bounding box of the painted pixels in image coordinates.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 60) box |= QRect(x, y, 1, 1);
    return box;
}

int inkInRow(const QImage& image, int y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 60;
    return count;
}

TEST(QPainterCanvasText, TextInkSitsInsideTheMeasuredBoxPlacedAtTheOrigin) {
    TextAttributes attributes;
    attributes.pointSize = 20;
    Size measured;
    QImage out = render([&](QPainterCanvas& c) {
        measured = c.measureText("Hg", attributes);
        c.drawText("Hg", {10, 10}, attributes);
    });
    QRect ink = inkBox(out);
    ASSERT_FALSE(ink.isEmpty());
    // The box spans core x 10..10+w and y 10..10+h: image rows 90-h..90.
    EXPECT_GE(ink.left(), 9);
    EXPECT_LE(ink.right(), 10 + measured.width + 1);
    EXPECT_GE(ink.top(), 90 - measured.height - 1);
    EXPECT_LE(ink.bottom(), 90);
    // The descender of "g" reaches well below the middle of the box.
    EXPECT_GT(ink.bottom(), 90 - measured.height / 2);
}

TEST(QPainterCanvasText, TextIsUprightNotMirrored) {
    TextAttributes attributes;
    attributes.pointSize = 40;
    QImage out = render([&](QPainterCanvas& c) { c.drawText("T", {20, 20}, attributes); });
    QRect ink = inkBox(out);
    ASSERT_FALSE(ink.isEmpty());
    // The bar of a T is at its top.
    EXPECT_GT(inkInRow(out, ink.top() + 1), 2 * inkInRow(out, ink.bottom() - 1));
}

TEST(QPainterCanvasText, ShadowIsDrawnAtItsOffsetInCoreCoordinates) {
    TextAttributes attributes;
    attributes.pointSize = 30;
    attributes.color = Color::clear();
    attributes.shadowColor = kBlue;
    attributes.shadowOffset = {0, 30};  // straight up in core coordinates
    QImage plain = render([&](QPainterCanvas& c) {
        TextAttributes visible = attributes;
        visible.color = kRed;
        visible.shadowColor = Color::clear();
        c.drawText("I", {40, 10}, visible);
    });
    QImage shadowed = render([&](QPainterCanvas& c) { c.drawText("I", {40, 10}, attributes); });
    QRect text = inkBox(plain), shadow = inkBox(shadowed);
    ASSERT_FALSE(text.isEmpty());
    ASSERT_FALSE(shadow.isEmpty());
    EXPECT_EQ(shadow.left(), text.left());
    EXPECT_EQ(shadow.top(), text.top() - 30);
}

TEST(QPainterCanvasText, ABlurredShadowIsSofterAndWiderAroundTheSamePlace) {
    TextAttributes sharp;
    sharp.pointSize = 30;
    sharp.color = Color::clear();
    sharp.shadowColor = kBlue;
    sharp.shadowOffset = {0, -2};
    TextAttributes soft = sharp;
    soft.shadowBlur = 6;
    QImage sharpImage = render([&](QPainterCanvas& c) { c.drawText("I", {40, 30}, sharp); });
    QImage softImage = render([&](QPainterCanvas& c) { c.drawText("I", {40, 30}, soft); });
    auto faintBox = [](const QImage& image) {
        QRect box;
        int peak = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                int alpha = qAlpha(image.pixel(x, y));
                peak = std::max(peak, alpha);
                if (alpha > 8) box |= QRect(x, y, 1, 1);
            }
        return std::make_pair(box, peak);
    };
    auto [sharpBox, sharpPeak] = faintBox(sharpImage);
    auto [softBox, softPeak] = faintBox(softImage);
    ASSERT_FALSE(sharpBox.isEmpty());
    ASSERT_FALSE(softBox.isEmpty());
    EXPECT_LT(softBox.left(), sharpBox.left() - 1);
    EXPECT_GT(softBox.right(), sharpBox.right() + 1);
    EXPECT_LT(softBox.top(), sharpBox.top() - 1);
    EXPECT_GT(softBox.bottom(), sharpBox.bottom() + 1);
    EXPECT_NEAR(softBox.center().x(), sharpBox.center().x(), 1.5);
    EXPECT_NEAR(softBox.center().y(), sharpBox.center().y(), 1.5);
    EXPECT_LT(softPeak, sharpPeak);
}

TEST(QPainterCanvasText, MeasuresInPointsThatAreDevicePixels) {
    QImage unused = render([](QPainterCanvas& c) {
        TextAttributes small, large, bold;
        small.pointSize = 10;
        large.pointSize = 30;
        bold = large;
        bold.bold = true;
        Size s = c.measureText("Lumo", small), l = c.measureText("Lumo", large);
        EXPECT_GT(s.height, 10);
        EXPECT_LT(s.height, 16);
        EXPECT_NEAR(l.height / s.height, 3, 0.5);
        EXPECT_GT(l.width, 2 * s.width);
        EXPECT_GT(c.measureText("Lumo Lumo", small).width, s.width);
        EXPECT_GE(c.measureText("Lumo", bold).width, l.width);
        EXPECT_EQ(c.measureText("", small).width, 0);
    });
}

}  // namespace
}  // namespace lumo
