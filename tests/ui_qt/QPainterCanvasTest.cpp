/*
 * Paints through QPainterCanvas into small offscreen images and checks single pixels, because the
 * canvas takes coordinates with the origin at the bottom left and y running up, while a QImage
 * counts its rows from the top. The helper render() sets up the image, painter and canvas, runs a
 * drawing function and hands back the finished image. Placement checks are tables of DrawCase
 * entries that share one parameterized test. Opacity, bitmaps drawn unscaled, dense devices and
 * text have tests of their own, the text ones comparing the extent of the ink instead of exact
 * pixels.
 */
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
#include "ui/qt/ScaledBitmapCache.h"

namespace lumo {
namespace {

using testing::qtTestApp;

constexpr int kSide = 100;
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// Renders `draw` onto a transparent kSide x kSide image through the canvas.
QImage render(const std::function<void(QPainterCanvas&)>& draw) {
    // The application has to exist before fonts and painters are used, so a test that draws only
    // through this helper needs no setup of its own.
    qtTestApp();
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the probes that expect nothing drawn rely on alpha
    // being 0 to begin with.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    {
        // The inner block ends the canvas's life while the painter it was given is still active.
        QPainterCanvas canvas(painter, kSide);
        draw(canvas);
    }
    // Painting is finished before the image is handed out, so no painter is still open on the
    // returned pixels.
    painter.end();
    return image;
}

// The two rows differ, so a vertical flip swaps the colours at the probes. The two columns are
// alike, so a horizontal flip would go unnoticed with this bitmap.
std::shared_ptr<Image> twoRowBitmap() {
    // Top row red, bottom row blue: rows in a bitmap run top first.
    auto bitmap = std::make_shared<Bitmap>(2, 2);
    for (int x = 0; x < 2; ++x) {
        bitmap->setStraightPixel(x, 0, 255, 0, 0, 255);
        bitmap->setStraightPixel(x, 1, 0, 0, 255, 255);
    }
    return Image::fromBitmap(bitmap, "rows");
}

// A sample in image coordinates and the colour it should have (transparent: nothing drawn).
struct ColorProbe {
    int x, y;
    // With alpha 0 only the alpha is compared; otherwise the whole colour has to match exactly, so
    // probes belong well inside a shape and not on its antialiased edge.
    QColor expected;
};

// The name becomes part of the test's name, so it must be unique within its table and made of
// letters and digits only.
struct DrawCase {
    std::string name;
    std::function<void(QPainterCanvas&)> draw;
    std::vector<ColorProbe> probes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of DrawCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class QPainterCanvasPlacement : public ::testing::TestWithParam<DrawCase> {};

TEST_P(QPainterCanvasPlacement, PaintsUprightWhereTheCoreCoordinatesSay) {
    QImage out = render(GetParam().draw);
    for (const ColorProbe& p : GetParam().probes) {
        QColor actual = out.pixelColor(p.x, p.y);
        // The colour components of a fully transparent pixel mean nothing, so such a probe looks
        // at the alpha alone.
        if (p.expected.alpha() == 0) EXPECT_EQ(actual.alpha(), 0) << "(" << p.x << ", " << p.y << ")";
        else EXPECT_EQ(actual, p.expected) << "(" << p.x << ", " << p.y << ")";
    }
}

const QColor kNothing(0, 0, 0, 0);

// Recorded for a picture of 10 by 10. The size is not part of the recording: it is given to
// Image::fromPicture, and that is what the second rectangle, reaching up to y 25, is cut against.
RecordingCanvas pictureOfBlueUnderRed() {
    RecordingCanvas recorder;
    recorder.fillRect(Rect(0, 0, 10, 5), kBlue);  // the picture's lower half
    recorder.fillRect(Rect(0, 5, 10, 20), kRed);  // runs past the picture's top: clipped
    return recorder;
}

INSTANTIATE_TEST_SUITE_P(
    Images, QPainterCanvasPlacement,
    ::testing::Values(
        // The destination is the core's lower-left quarter: the image's lower-left quarter.
        DrawCase{"BitmapInTheLowerLeftQuarter",
                  [](QPainterCanvas& c) { c.drawImage(*twoRowBitmap(), Rect(0, 0, 50, 50), 1, Interpolation::None); },
                  {{25, 60, Qt::red}, {25, 90, Qt::blue}, {25, 25, kNothing}, {75, 75, kNothing}}},
        DrawCase{"OneBitmapAtTwoSizesAndAgainFromTheCache",
                  [](QPainterCanvas& c) {
                      auto image = twoRowBitmap();
                      c.drawImage(*image, Rect(0, 0, 20, 20), 1, Interpolation::None);
                      // Core y 50..90 is image rows 10..49, so red fills rows 10..29 and blue
                      // 30..49, with the probes at 15 and 45 on either side of the boundary.
                      c.drawImage(*image, Rect(50, 50, 40, 40), 1, Interpolation::None);
                      // Repeats the first draw after another size has been used. If the 40 pixel
                      // copy were taken by mistake it would spill past column 19, which the probe
                      // at (30, 85) would catch.
                      c.drawImage(*image, Rect(0, 0, 20, 20), 1, Interpolation::None);
                  },
                  {{10, 85, Qt::red}, {10, 95, Qt::blue}, {70, 15, Qt::red}, {70, 45, Qt::blue},
                   {70, 55, kNothing}, {30, 85, kNothing}}},
        DrawCase{"BitmapInsideAScaledPicture",
                  [](QPainterCanvas& c) {
                      RecordingCanvas recorder;  // the bitmap in the picture's lower-left quarter
                      recorder.drawImage(*twoRowBitmap(), Rect(0, 0, 5, 5), 1, Interpolation::None);
                      auto picture = Image::fromPicture(recorder.picture(), {10, 10});
                      // The picture grows tenfold, so its 5 by 5 bitmap covers 50 by 50 pixels in
                      // rows 50..99, red above row 75 and blue from there down.
                      c.drawImage(*picture, Rect(0, 0, 100, 100), 1, Interpolation::None);
                  },
                  {{25, 60, Qt::red}, {25, 90, Qt::blue}, {75, 25, kNothing}}},
        // The destination spans core y 50..90, that is image rows 10..50.
        DrawCase{"PictureScaledIntoItsDestinationAndClippedToIt",
                  [](QPainterCanvas& c) {
                      auto picture = Image::fromPicture(pictureOfBlueUnderRed().picture(), {10, 10}, "picture");
                      // The scale is 10 across and 4 up. Blue, picture y 0..5, lands on core y
                      // 50..70, rows 30..49; red from 5 to 10 lands on rows 10..29. Unclipped, the
                      // red would run on to the top of the image and hit the probe at row 5.
                      c.drawImage(*picture, Rect(0, 50, 100, 40), 1, Interpolation::Default);
                  },
                  {{50, 40, Qt::blue}, {50, 20, Qt::red}, {50, 5, kNothing}, {50, 60, kNothing}}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// Pie angles are in degrees, with 0 pointing right and 90 pointing up, and they run
// counterclockwise unless the last argument says otherwise. An end smaller than the start goes on
// through 360, so 270 to 90 is the right half.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QPainterCanvasPlacement,
    ::testing::Values(
        DrawCase{"RectNearTheCoreBottomLandsAtTheImageBottom",
                 [](QPainterCanvas& c) { c.fillRect(Rect(0, 0, 100, 10), kRed); },
                 {{50, 95, Qt::red}, {50, 5, kNothing}, {50, 85, kNothing}}},
        DrawCase{"TranslateMovesUpInCoreCoordinates",
                 [](QPainterCanvas& c) {
                     c.translate(10, 20);
                     // The square ends up at core x 10..20 and y 20..30, which is image rows
                     // 70..79. The probes at rows 85 and 65 would catch a shift that is missing or
                     // too large.
                     c.fillRect(Rect(0, 0, 10, 10), kRed);
                 },
                 {{15, 75, Qt::red}, {15, 85, kNothing}, {15, 65, kNothing}, {5, 75, kNothing}}},
        DrawCase{"ScaleGrowsAwayFromTheCoreOrigin",
                 [](QPainterCanvas& c) {
                     c.scale(2, 4);
                     // Unequal factors tell the axes apart: the square becomes 20 wide and 40
                     // high, columns 0..19 and rows 60..99. Swapped factors would paint the probe
                     // at (25, 65).
                     c.fillRect(Rect(0, 0, 10, 10), kRed);
                 },
                 {{15, 65, Qt::red}, {25, 65, kNothing}, {15, 55, kNothing}}},
        DrawCase{"CounterClockwisePieFromZeroToNinetyIsTheUpperRightQuadrant",
                 [](QPainterCanvas& c) { c.fillPath(Path().addPieSlice({50, 50}, 40, 0, 90), kRed, false); },
                 {{70, 30, Qt::red}, {30, 30, kNothing}, {30, 70, kNothing}, {70, 70, kNothing}}},
        DrawCase{"ClockwisePieFromZeroToNinetyIsEverythingElse",
                 [](QPainterCanvas& c) {
                     // Going clockwise from 0 to 90 passes 270 and 180 first, so the slice covers
                     // three quarters and leaves out the upper right one.
                     c.fillPath(Path().addPieSlice({50, 50}, 40, 0, 90, true), kRed, false);
                 },
                 {{70, 30, kNothing}, {30, 30, Qt::red}, {30, 70, Qt::red}, {70, 70, Qt::red}}},
        DrawCase{"PieWhoseEndLiesBehindItsStartWrapsRound",
                 [](QPainterCanvas& c) { c.fillPath(Path().addPieSlice({50, 50}, 40, 270, 90), kRed, false); },
                 {{70, 30, Qt::red}, {70, 70, Qt::red}, {30, 30, kNothing}, {30, 70, kNothing}}},
        DrawCase{"EvenOddLeavesTheInnerSquareOpen",
                 [](QPainterCanvas& c) {
                     // A point in the inner square lies inside two outlines, an even number, so it
                     // stays unpainted.
                     c.fillPath(Path().addRect(Rect(10, 10, 80, 80)).addRect(Rect(30, 30, 40, 40)), kRed, true);
                 },
                 {{50, 50, kNothing}, {20, 50, Qt::red}}},
        DrawCase{"NonZeroFillsTheInnerSquareToo",
                 [](QPainterCanvas& c) {
                     // Both rectangles run in the same direction, so the winding number in the
                     // inner square is 2 and not 0, and the square is filled.
                     c.fillPath(Path().addRect(Rect(10, 10, 80, 80)).addRect(Rect(30, 30, 40, 40)), kRed, false);
                 },
                 {{50, 50, Qt::red}, {20, 50, Qt::red}}},
        DrawCase{"CapsuleHasRoundEndsAndASolidMiddle",
                 [](QPainterCanvas& c) { c.fillCapsule(Rect(10, 40, 80, 20), kRed); },
                 {{50, 50, Qt::red}, {12, 50, Qt::red}, {11, 41, kNothing}, {88, 58, kNothing}, {50, 35, kNothing}}},
        DrawCase{"ClipRectKeepsOnlyTheLowerLeftCorner",
                 [](QPainterCanvas& c) {
                     // The clip covers image rows 50..99 and columns 0..49. A clip that was not
                     // flipped would keep the probe at (25, 25) instead of the one at (25, 75).
                     c.clipToRect(Rect(0, 0, 50, 50));
                     c.fillRect(Rect(0, 0, 100, 100), kRed);
                 },
                 {{25, 75, Qt::red}, {75, 75, kNothing}, {25, 25, kNothing}}},
        DrawCase{"EvenOddClipPathCutsAHole",
                 [](QPainterCanvas& c) {
                     // The even-odd rule applies to the clip here: the centre lies inside both
                     // rectangles and is cut out, while the ring around it lets the fill through.
                     c.clipToPath(Path().addRect(Rect(0, 0, 100, 100)).addRect(Rect(25, 25, 50, 50)), true);
                     c.fillRect(Rect(0, 0, 100, 100), kRed);
                 },
                 {{50, 50, kNothing}, {10, 10, Qt::red}}},
        DrawCase{"RestoreEndsAClip",
                 [](QPainterCanvas& c) {
                     c.save();
                     c.clipToRect(Rect(0, 0, 10, 10));
                     // Were the clip still in force, only the 10 by 10 corner would be painted and
                     // the probe in the centre would find nothing.
                     c.restore();
                     c.fillRect(Rect(0, 0, 100, 100), kRed);
                 },
                 {{50, 50, Qt::red}}},
        DrawCase{"StrokedRectangleIsHollow",
                 [](QPainterCanvas& c) { c.strokeRect(Rect(10, 10, 80, 80), kRed, 4); },
                 {{10, 50, Qt::red}, {50, 90, Qt::red}, {50, 50, kNothing}}},
        DrawCase{"LineRunsBetweenCorePoints",
                 [](QPainterCanvas& c) { c.drawLine({0, 80}, {100, 80}, kRed, 4); },
                 {{50, 20, Qt::red}, {50, 80, kNothing}}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

TEST(QPainterCanvasImages, OpacityAndPremultipliedPixelsBlendAsTheyShould) {
    auto bitmap = std::make_shared<Bitmap>(1, 1);
    bitmap->setStraightPixel(0, 0, 0, 255, 0, 128);  // half-transparent green
    auto halfGreen = Image::fromBitmap(bitmap);
    auto opaque = twoRowBitmap();
    QImage out = render([&](QPainterCanvas& c) {
        c.drawImage(*halfGreen, Rect(0, 0, 50, 100), 1, Interpolation::None);
        // The transparency comes from the opacity argument this time: 0.5 of 255 is about 128, the
        // same alpha the left half gets from its own pixels.
        c.drawImage(*opaque, Rect(50, 0, 50, 100), 0.5, Interpolation::None);
    });
    // Reading a pixel as a QColor divides the premultiplied components by the alpha again, so a
    // stored green of about 128 at alpha 128 comes back as about 255.
    QColor green = out.pixelColor(25, 50);
    EXPECT_NEAR(green.alpha(), 128, 3);
    EXPECT_NEAR(green.green(), 255, 3);  // unpremultiplied: full green, not a darkened one
    EXPECT_EQ(green.red(), 0);
    EXPECT_NEAR(qAlpha(out.pixel(75, 25)), 128, 3);
}


// The destination is exactly as large as the bitmap and sits on whole pixels, so no scaled copy is
// needed even with Interpolation::High.
TEST(QPainterCanvasImages, ABitmapDrawnAtItsOwnSizeShowsItsOwnPixelsAndKeepsNoCopy) {
    // Four rows of their own colour, the last half transparent; rows run top first.
    auto bitmap = std::make_shared<Bitmap>(3, 4);
    const QColor rows[] = {QColor(255, 0, 0), QColor(0, 200, 0), QColor(0, 0, 255), QColor(255, 255, 0, 128)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap->setStraightPixel(x, y, std::uint8_t(rows[y].red()), std::uint8_t(rows[y].green()),
                                     std::uint8_t(rows[y].blue()), std::uint8_t(rows[y].alpha()));
    auto image = Image::fromBitmap(bitmap, "own size");
    struct Case {
        const char* what;
        double opacity;
    };
    for (const Case& c : {Case{"opaque", 1.0}, Case{"half opacity", 0.5}}) {
        SCOPED_TRACE(c.what);
        // The shared cache belongs to the whole program and may hold entries from other tests, so
        // the count is compared with what it was before and not with zero.
        const std::size_t copiesBefore = ScaledBitmapCache::shared().entryCount();
        // Core y 10..14 is image rows 86..89.
        QImage out = render([&](QPainterCanvas& canvas) {
            canvas.drawImage(*image, Rect(20, 10, 3, 4), c.opacity, Interpolation::High);
        });
        EXPECT_EQ(ScaledBitmapCache::shared().entryCount(), copiesBefore);
        for (int y = 0; y < 4; ++y) {
            QColor actual = out.pixelColor(21, 86 + y);
            // Opacity scales the alpha but not the unpremultiplied colour. At half opacity an
            // opaque row is expected at 127.5 and the translucent one at 64; the tolerance covers
            // rounding to whole numbers.
            EXPECT_NEAR(actual.alpha(), rows[y].alpha() * c.opacity, 1.5) << "row " << y;
            EXPECT_NEAR(actual.red(), rows[y].red(), 3) << "row " << y;
            EXPECT_NEAR(actual.green(), rows[y].green(), 3) << "row " << y;
            EXPECT_NEAR(actual.blue(), rows[y].blue(), 3) << "row " << y;
        }
        // The four pixels just outside the left, right, upper and lower edges must stay empty,
        // which would fail if smoothing spread the bitmap past its destination.
        EXPECT_EQ(out.pixelColor(19, 87).alpha(), 0);
        EXPECT_EQ(out.pixelColor(23, 87).alpha(), 0);
        EXPECT_EQ(out.pixelColor(21, 85).alpha(), 0);
        EXPECT_EQ(out.pixelColor(21, 90).alpha(), 0);
    }
}

TEST(QPainterCanvasImages, OnADeviceOfTwoPixelsAPointABitmapKeepsItsFullResolution) {
    // This test needs a device with a pixel ratio of its own and so cannot use render(), which is
    // why it asks for the application itself.
    qtTestApp();
    // 100 rows alternating red and blue, drawn 50 points tall: one row per device pixel.
    auto stripes = std::make_shared<Bitmap>(1, 100);
    for (int y = 0; y < 100; ++y) stripes->setStraightPixel(0, y, y % 2 ? 0 : 255, 0, y % 2 ? 255 : 0, 255);
    QImage device(2 * kSide, 2 * kSide, QImage::Format_ARGB32_Premultiplied);
    // 200 pixels at two per point make 100 points, so the canvas still gets kSide as its height.
    // The ratio has to be set before the painter begins on the image.
    device.setDevicePixelRatio(2);
    device.fill(Qt::transparent);
    {
        QPainter painter(&device);
        QPainterCanvas canvas(painter, kSide);
        // Bitmap row r lands on device row 100+r, so even device rows are red and odd ones blue. A
        // copy reduced to 50 rows, one per point, would lose half the stripes.
        canvas.drawImage(*Image::fromBitmap(stripes), Rect(0, 0, 50, 50), 1, Interpolation::None);
    }
    // The lower-left quarter in device pixels: rows 100..199, columns 0..99.
    for (int row = 100; row < 200; ++row)
        ASSERT_EQ(device.pixelColor(50, row), row % 2 ? QColor(Qt::blue) : QColor(Qt::red)) << row;
    EXPECT_EQ(device.pixelColor(50, 99).alpha(), 0);
    EXPECT_EQ(device.pixelColor(100, 150).alpha(), 0);
}

TEST(QPainterCanvasImages, ZeroOpacityOrAnEmptyDestinationDrawsNothing) {
    auto image = twoRowBitmap();
    // Each call has a different reason to paint nothing: an opacity of zero, a destination without
    // width and an image made from a null bitmap.
    QImage out = render([&](QPainterCanvas& c) {
        c.drawImage(*image, Rect(0, 0, 100, 100), 0, Interpolation::Default);
        c.drawImage(*image, Rect(0, 0, 0, 100), 1, Interpolation::Default);
        c.drawImage(*Image::fromBitmap(nullptr), Rect(0, 0, 100, 100), 1, Interpolation::Default);
    });
    for (int y = 0; y < kSide; y += 10)
        for (int x = 0; x < kSide; x += 10) ASSERT_EQ(qAlpha(out.pixel(x, y)), 0);
}

TEST(QPainterCanvasImages, APicturesOpacityAppliesToWhatItDraws) {
    RecordingCanvas recorder;
    recorder.fillRect(Rect(0, 0, 10, 10), kRed);
    auto picture = Image::fromPicture(recorder.picture(), {10, 10});
    QImage out = render([&](QPainterCanvas& c) { c.drawImage(*picture, Rect(0, 0, 100, 100), 0.25, Interpolation::Default); });
    // A quarter of 255 is 63.75, hence 64, with some room for rounding.
    EXPECT_NEAR(qAlpha(out.pixel(50, 50)), 64, 3);
}

// The bounding box of the painted pixels in image coordinates.
QRect inkBox(const QImage& image) {
    // Uniting a null QRect with another gives the other, so the first inked pixel starts the box.
    // With no ink the box stays empty, and the callers check that before using its edges. The
    // threshold of 60 leaves out the faint rim of antialiased glyphs.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 60) box |= QRect(x, y, 1, 1);
    return box;
}

int inkInRow(const QImage& image, int y) {
    int count = 0;
    // Uses the same threshold as inkBox(), so a row inside that box is judged by the same idea of
    // ink.
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 60;
    return count;
}

TEST(QPainterCanvasText, TextInkSitsInsideTheMeasuredBoxPlacedAtTheOrigin) {
    TextAttributes attributes;
    attributes.pointSize = 20;
    Size measured;
    QImage out = render([&](QPainterCanvas& c) {
        // Measuring happens inside the drawing function because the canvas exists only there; the
        // size is carried out by reference for the checks below.
        measured = c.measureText("Hg", attributes);
        c.drawText("Hg", {10, 10}, attributes);
    });
    QRect ink = inkBox(out);
    ASSERT_FALSE(ink.isEmpty());
    // The box spans core x 10..10+w and y 10..10+h: image rows 90-h..90.
    EXPECT_GE(ink.left(), 9);
    // Ink may stray about a pixel past the measured box, since antialiasing can touch the
    // neighbouring pixel.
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
    // The text itself is transparent, so whatever ink appears in this image belongs to the shadow.
    attributes.color = Color::clear();
    attributes.shadowColor = kBlue;
    attributes.shadowOffset = {0, 30};  // straight up in core coordinates
    // The reference is the same letter at the same origin, visible and without a shadow, so the
    // two boxes may differ only by the offset.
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
    // Moving up by 30 in core coordinates means 30 rows less in the image.
    EXPECT_EQ(shadow.top(), text.top() - 30);
}

TEST(QPainterCanvasText, ABlurredShadowIsSofterAndWiderAroundTheSamePlace) {
    TextAttributes sharp;
    sharp.pointSize = 30;
    sharp.color = Color::clear();
    sharp.shadowColor = kBlue;
    sharp.shadowOffset = {0, -2};
    // Everything but the blur is shared, the offset included, so any difference between the images
    // comes from the blur.
    TextAttributes soft = sharp;
    soft.shadowBlur = 6;
    QImage sharpImage = render([&](QPainterCanvas& c) { c.drawText("I", {40, 30}, sharp); });
    QImage softImage = render([&](QPainterCanvas& c) { c.drawText("I", {40, 30}, soft); });
    // The limit of 8 is far below the one in inkBox(), because the outer part of a blurred shadow
    // is too faint to count there.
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
    // A blur spreads evenly, so the box grows on all sides around the same centre, while the
    // strongest pixel loses alpha to its surroundings.
    EXPECT_NEAR(softBox.center().x(), sharpBox.center().x(), 1.5);
    EXPECT_NEAR(softBox.center().y(), sharpBox.center().y(), 1.5);
    EXPECT_LT(softPeak, sharpPeak);
}

TEST(QPainterCanvasText, MeasuresInPointsThatAreDevicePixels) {
    // Nothing is drawn; render() only supplies a canvas to measure with.
    QImage unused = render([](QPainterCanvas& c) {
        TextAttributes small, large, bold;
        small.pointSize = 10;
        large.pointSize = 30;
        bold = large;
        bold.bold = true;
        Size s = c.measureText("Lumo", small), l = c.measureText("Lumo", large);
        EXPECT_GT(s.height, 10);
        EXPECT_LT(s.height, 16);
        // Tripling the point size should triple the height, with a tolerance for font metrics that
        // do not scale exactly.
        EXPECT_NEAR(l.height / s.height, 3, 0.5);
        EXPECT_GT(l.width, 2 * s.width);
        EXPECT_GT(c.measureText("Lumo Lumo", small).width, s.width);
        // Bold may be as wide as regular but not narrower, so equal widths pass.
        EXPECT_GE(c.measureText("Lumo", bold).width, l.width);
        EXPECT_EQ(c.measureText("", small).width, 0);
    });
}

}  // namespace
}  // namespace lumo
