/*
 * Checks how a bitmap's layout is turned into a record of byte offsets, one for each colour
 * channel, plus the size, row and alpha details that pixel code needs. A parameterised test runs a
 * table of gray and RGB layouts, meshed and planar, through one body. Plain tests then cover the
 * gamma limits, a bitmap made from a loader's `Bitmap`, and a colour space that is refused. Each
 * test wraps its layout in a `BitmapImageRep`, hands that to `initializePixelManipulationOffsets`,
 * and reads both the returned flag and the record.
 */
#include "color/PixelManipulationOffsets.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// One row of the table: the inputs down to `bitsPerPixel`, then what the record must hold. In
// planar rows `bitsPerPixel` covers one plane only, so 8-bit planar RGBA has 8 where the meshed
// form has 32.
struct LayoutCase {
    const char* name;
    std::int64_t samples, bitsPerSample;
    bool planar, alphaFirst, hasAlpha;
    std::int64_t bitsPerPixel;
    bool valid;
    // expected offsets (planar ones in planes of bytesPerRow x pixelsHigh = 8 bytes)
    std::uint64_t red, green, blue, gray, alpha;
};

class OffsetsTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OffsetsTest, PlacesEveryChannel) {
    const LayoutCase& c = GetParam();
    BitmapLayout layout;
    layout.pixelsWide = 2;
    layout.pixelsHigh = 2;
    layout.samplesPerPixel = c.samples;
    layout.bitsPerSample = c.bitsPerSample;
    layout.bitsPerPixel = c.bitsPerPixel;
    layout.isPlanar = c.planar;
    layout.hasAlpha = c.hasAlpha;
    layout.bitmapFormat = c.alphaFirst ? kAlphaFirstBitmapFormat : 0;
    // Five samples also count as RGB here, so that row is refused for its sample count and not for
    // its colour space.
    layout.colorSpaceModel = c.samples <= 2 ? ColorSpaceModel::Gray : ColorSpaceModel::RGB;
    // Meshed rows are packed tight: two pixels of 32 bits take 2 * 32 / 8 = 8 bytes. Planar rows
    // are fixed at 4 bytes, so with two rows a plane spans 8 bytes and the channels start at 0, 8,
    // 16 and 24.
    layout.bytesPerRow = c.planar ? 4 : 2 * c.bitsPerPixel / 8;
    // The largest layout in the table needs 32 bytes, so 200 is ample for every row.
    auto rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(200));
    ASSERT_TRUE(rep);
    PixelManipulationOffsets o;
    o.redOffset = 99;  // stale values must not survive
    EXPECT_EQ(c.valid, initializePixelManipulationOffsets(*rep, o, 0.45));
    EXPECT_EQ(c.valid, o.valid);
    EXPECT_EQ(c.red, o.redOffset);
    EXPECT_EQ(c.green, o.greenOffset);
    EXPECT_EQ(c.blue, o.blueOffset);
    EXPECT_EQ(c.gray, o.grayOffset);
    EXPECT_EQ(c.alpha, o.alphaOffset);
    // These last three hold for the refused row too: five samples still give 40 / 8 = 5 bytes per
    // pixel and keep the bitmap pointers, while the channel offsets stay 0.
    EXPECT_EQ(c.bitsPerPixel / 8, o.bytesPerPixel);
    EXPECT_EQ(rep->bitmapData(), o.bitmapData);
    EXPECT_EQ(rep.get(), o.bitmap);
}

// A channel the layout lacks is expected at 0, which is also a real offset, so 0 alone doesn't say
// that a channel exists. The padded RGB row expects alpha at 3, the spare byte, although
// `hasAlpha` is false. The row's name becomes part of the test's name, so it must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OffsetsTest,
    ::testing::Values(
        //            name               spp bps planar afirst alpha bpp valid  r  g  b  gray a
        LayoutCase{"gray", 1, 8, false, false, false, 8, true, 0, 0, 0, 0, 0},
        LayoutCase{"grayAlphaFirst", 2, 8, false, true, true, 16, true, 0, 0, 0, 1, 0},
        LayoutCase{"grayAlphaLast", 2, 8, false, false, true, 16, true, 0, 0, 0, 0, 1},
        LayoutCase{"planarGrayAlphaFirst", 2, 8, true, true, true, 8, true, 0, 0, 0, 8, 0},
        LayoutCase{"planarGrayAlphaLast", 2, 8, true, false, true, 8, true, 0, 0, 0, 0, 8},
        LayoutCase{"rgb", 3, 8, false, false, false, 24, true, 0, 1, 2, 0, 0},
        LayoutCase{"rgbPaddedTo4Bytes", 3, 8, false, false, false, 32, true, 0, 1, 2, 0, 3},
        LayoutCase{"planarRgb", 3, 8, true, false, false, 8, true, 0, 8, 16, 0, 0},
        LayoutCase{"argb", 4, 8, false, true, true, 32, true, 1, 2, 3, 0, 0},
        LayoutCase{"rgba", 4, 8, false, false, true, 32, true, 0, 1, 2, 0, 3},
        LayoutCase{"planarArgb", 4, 8, true, true, true, 8, true, 8, 16, 24, 0, 0},
        LayoutCase{"planarRgba", 4, 8, true, false, true, 8, true, 0, 8, 16, 0, 24},
        LayoutCase{"rgba16", 4, 16, false, false, true, 64, true, 0, 2, 4, 0, 6},
        LayoutCase{"argb16", 4, 16, false, true, true, 64, true, 2, 4, 6, 0, 0},
        LayoutCase{"grayAlpha16", 2, 16, false, false, true, 32, true, 0, 0, 0, 0, 2},
        LayoutCase{"planarRgba16KeepsByteDistances", 4, 16, true, false, true, 16, true, 0, 8, 16, 0, 24},
        LayoutCase{"fiveSamples", 5, 8, false, false, true, 40, false, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The gamma is held between 1/3 and 1: 0.1 rises to 1/3, 2.2 drops to 1, and 1/2.2 passes through
// unchanged. Fields the layout doesn't set keep their `BitmapLayout` defaults, which must describe
// a supported format or the assertion in the loop stops the test.
TEST(PixelManipulationOffsets, ClampsTheImageGamma) {
    BitmapLayout layout;
    layout.pixelsWide = layout.pixelsHigh = 1;
    layout.bytesPerRow = 4;
    auto rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(4));
    struct Case {
        double in, out;
    } cases[] = {{0.1, 0.3333333333333333}, {0.45454545454545453, 0.45454545454545453}, {2.2, 1.0}};
    for (const Case& c : cases) {
        PixelManipulationOffsets o;
        ASSERT_TRUE(initializePixelManipulationOffsets(*rep, o, c.in));
        EXPECT_EQ(c.out, o.imageGamma) << c.in;
    }
}

// A 5 x 3 bitmap has 4 bytes per pixel, so its rows are 20 bytes, and alpha comes last at offset
// 3.
TEST(PixelManipulationOffsets, DescribesTheLoaderBitmap) {
    auto rep = BitmapImageRep::withBitmap(std::make_shared<Bitmap>(5, 3));
    PixelManipulationOffsets o;
    ASSERT_TRUE(initializePixelManipulationOffsets(*rep, o, 1 / 2.2));
    EXPECT_EQ(5, o.pixelsWide);
    EXPECT_EQ(3, o.pixelsHigh);
    EXPECT_EQ(20, o.bytesPerRow);
    EXPECT_EQ(4, o.bytesPerPixel);
    EXPECT_TRUE(o.hasAlpha);
    EXPECT_TRUE(o.alphaPremultiplied);
    EXPECT_FALSE(o.isPlanar);
    EXPECT_EQ(1, o.numberOfPlanes);
    EXPECT_EQ(1, o.colorSpaceModel);
    EXPECT_EQ(3u, o.alphaOffset);
    for (const auto* p : o.unusedPointers) EXPECT_EQ(nullptr, p);
}

// The record starts out filled and marked valid, so the zeros and nulls below can only come from
// the call. Unlike the five-sample row, this refusal leaves even the bitmap pointers null.
TEST(PixelManipulationOffsets, AnUnsupportedColourSpaceClearsTheRecord) {
    BitmapLayout layout;
    layout.pixelsWide = layout.pixelsHigh = 1;
    layout.bytesPerRow = 4;
    layout.colorSpaceModel = ColorSpaceModel::CMYK;
    auto rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(4));
    PixelManipulationOffsets o;
    o.pixelsWide = 77;
    o.alphaOffset = 3;
    o.valid = true;
    EXPECT_FALSE(initializePixelManipulationOffsets(*rep, o, 0.45));
    EXPECT_FALSE(o.valid);
    EXPECT_EQ(0, o.pixelsWide);
    EXPECT_EQ(0u, o.alphaOffset);
    EXPECT_EQ(nullptr, o.bitmap);
    EXPECT_EQ(nullptr, o.bitmapData);
}

}  // namespace
}  // namespace lumo
