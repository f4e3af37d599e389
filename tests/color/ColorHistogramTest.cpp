/*
 * Turns small bitmaps into tables of distinct colours and checks their rows, counts and order,
 * along with the layouts that must be turned away. The histogram helper carries the usual path: it
 * calls ComputeColorTable on a rep built by meshedRep and copies the rows into comparable entries.
 * Expected order rests on two rules, ascending ColorHashKey and the newest colour first within a
 * key, so it also depends on pixels being visited column by column. The closing tests cover
 * BitmapImageRep, which has to reject sizes its bytes cannot hold before a histogram walks them.
 */
#include "color/ColorHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "ColorFixtures.h"
#include "color/PixelManipulationOffsets.h"
#include "support/Log.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using test::Rgba;

// A table row without its alpha, which the histogram helper checks separately. The defaulted
// comparison covers all four fields, so two vectors are equal only when colours, counts and order
// agree.
struct Entry {
    std::uint8_t r, g, b;
    std::uint64_t count;
    bool operator==(const Entry&) const = default;
};

// GoogleTest prints mismatched entries through this operator. The casts to int matter: a
// std::uint8_t streams as a character, so 65 would show as the letter A.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << int(e.r) << "," << int(e.g) << "," << int(e.b) << " x" << e.count << "}";
}

// Keeps the table's own order and reads as many rows as ComputeColorTable reported. A null table
// gives an empty vector, with colorCount holding whatever the call left there, so callers check
// both results.
std::vector<Entry> histogram(const BitmapImageRepRef& rep, std::int64_t& colorCount) {
    ColorTable table = ComputeColorTable(rep.get(), &colorCount);
    std::vector<Entry> out;
    if (!table) return out;
    for (std::int64_t i = 0; i < colorCount; ++i) {
        // Rows carry full alpha even where the pixels were faint; transparency shows up in count
        // instead.
        EXPECT_EQ(255, table[i].a);
        out.push_back({table[i].r, table[i].g, table[i].b, table[i].count});
    }
    return out;
}

const Rgba kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST(ColorHistogram, CountsOpaquePixelsOnePerPixelInBucketOrder) {
    // Starting from -1 shows that the call really writes the count.
    std::int64_t count = -1;
    auto entries = histogram(test::meshedRep(2, 2, {kRed, kRed, kBlue, kRed}, false), count);
    EXPECT_EQ(2, count);
    // Blue's bucket (6525) comes before red's (32257).
    EXPECT_EQ((std::vector<Entry>{{0, 0, 255, 1}, {255, 0, 0, 3}}), entries);
}

// Thousands of colours spread over the whole key range, in runs of repeated
// pixels: every colour once, with its pixel count, in ascending bucket order.
TEST(ColorHistogram, ManyColoursComeOutOnceEachInAscendingBucketOrder) {
    // The seed moves on only when i is a multiple of 3, so the 9216 pixels come from 3072 draws.
    // As 96 is itself a multiple of 3, no run is split across two rows.
    const int side = 96;
    std::vector<Rgba> pixels;
    std::map<std::tuple<int, int, int>, std::uint64_t> expected;
    std::uint32_t seed = 7;
    for (int i = 0; i < side * side; ++i) {
        if (i % 3 == 0) seed = seed * 1103515245u + 12345u;  // runs of three equal pixels
        // The colour takes the top 24 bits of the seed. The low bits of such a generator repeat
        // after short periods and would give far fewer distinct values.
        const Rgba p{std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), std::uint8_t(seed >> 24)};
        pixels.push_back(p);
        ++expected[{p.r, p.g, p.b}];
    }
    std::int64_t count = -1;
    const auto entries = histogram(test::meshedRep(side, side, pixels, false), count);
    ASSERT_EQ(std::int64_t(expected.size()), count);
    ASSERT_GT(count, 2000);
    std::map<std::tuple<int, int, int>, std::uint64_t> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Adding, rather than assigning, keeps the total right if a colour came out twice, but the
        // test would still fail: with the row count already equal to expected.size(), a duplicate
        // leaves some other colour missing from seen.
        seen[{entries[i].r, entries[i].g, entries[i].b}] += entries[i].count;
        if (i > 0) {
            // Equal keys are allowed because different colours can share one, so the order is
            // ascending but not strictly so.
            EXPECT_LE(ColorHashKey(entries[i - 1].r, entries[i - 1].g, entries[i - 1].b),
                      ColorHashKey(entries[i].r, entries[i].g, entries[i].b))
                << "entry " << i;
        }
    }
    EXPECT_EQ(expected, seen);
}

// The table against the plainest model of it: one list per key in ascending key
// order, a colour met for the first time going to the front of its key's list.
// Many colours (with alpha) so that keys are shared and the table must grow.
TEST(ColorHistogram, MatchesKeyListsWithTheNewestColourFirst) {
    const int side = 160;
    std::vector<Rgba> pixels;
    std::uint32_t seed = 99;
    for (int i = 0; i < side * side; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // One draw in eight, by the low three bits, is fully transparent. In the others the lowest
        // alpha bit is forced on, so the value is odd and can't be 0 by accident.
        const std::uint8_t alpha = (seed & 0x7) == 0 ? 0 : std::uint8_t(seed >> 24 | 1);
        pixels.push_back(Rgba{std::uint8_t(seed >> 5), std::uint8_t(seed >> 13), std::uint8_t(seed >> 19), alpha});
        // Copies an earlier pixel with its alpha, for instance pixel 4 from pixel 2 and pixel 9
        // from pixel 4. This makes colours recur, so the lookup has to find an entry that may no
        // longer be at the front of its list.
        if (i % 5 == 4) pixels.back() = pixels[std::size_t(i) / 2];  // some colours come back later
    }
    // The map iterates in ascending key order, which supplies the bucket order without any
    // sorting.
    std::map<std::uint16_t, std::vector<Entry>> lists;
    for (int x = 0; x < side; ++x) {  // the columns are the outer loop
        for (int y = 0; y < side; ++y) {
            const Rgba& p = pixels[std::size_t(y * side + x)];
            // Skipped before the lookup, so a colour seen only in transparent pixels gets no row
            // at all, unlike a faint one, whose row may end with count 0.
            if (p.a == 0) continue;
            const std::uint8_t r = p.r, g = p.g, b = p.b;
            std::vector<Entry>& list = lists[ColorHashKey(r, g, b)];
            auto found = std::find_if(list.begin(), list.end(),
                                      [&](const Entry& e) { return e.r == r && e.g == g && e.b == b; });
            // The new entry starts at 0 and insert returns an iterator to it, so the addition
            // below serves new and known colours alike.
            if (found == list.end()) found = list.insert(list.begin(), Entry{r, g, b, 0});
            found->count += p.a;
        }
    }
    std::vector<Entry> expected;
    // The division happens once, on the finished alpha sum. Alphas 200 and 100 add up to 300 and
    // give 1, whereas dividing each pixel on its own would give 0.
    for (auto& [key, list] : lists)
        for (Entry& e : list) expected.push_back({e.r, e.g, e.b, e.count / 255});
    std::int64_t count = -1;
    const auto entries = histogram(test::meshedRep(side, side, pixels, true), count);
    // This bound and the one on shared keys prove that the generated pixels really exercise growth
    // and chaining; without them a weaker generator could let the comparison pass on easy input.
    ASSERT_GT(count, 10000);
    std::size_t sharedKeys = 0;
    for (const auto& [key, list] : lists) sharedKeys += list.size() > 1;
    ASSERT_GT(sharedKeys, 500u);
    EXPECT_EQ(expected, entries);
}

TEST(ColorHistogram, WeighsPixelsByAlphaAndRoundsTheSumDown) {
    struct Case {
        const char* name;
        // Two pixels in one row. In the first case alpha 100 gives 100 / 255 = 0, yet the row
        // stays in the table, so code that reads a table must cope with a count of 0.
        std::vector<Rgba> pixels;
        std::vector<Entry> expected;
    } cases[] = {
        {"one faint pixel keeps its colour with count 0", {{10, 20, 30, 100}, {0, 0, 0, 0}}, {{10, 20, 30, 0}}},
        {"300 / 255 is 1", {{10, 20, 30, 200}, {10, 20, 30, 100}}, {{10, 20, 30, 1}}},
        {"510 / 255 is 2", {{10, 20, 30, 255}, {10, 20, 30, 255}}, {{10, 20, 30, 2}}},
    };
    for (const Case& c : cases) {
        std::int64_t count = -1;
        EXPECT_EQ(c.expected, histogram(test::meshedRep(2, 1, c.pixels, true), count)) << c.name;
        EXPECT_EQ(std::int64_t(c.expected.size()), count) << c.name;
    }
}

TEST(ColorHistogram, FullyTransparentOrEmptyBitmapsGiveNoTable) {
    const BitmapImageRepRef reps[] = {
        test::iconRep(4, {}),                                         // every alpha 0
        BitmapImageRep::withBitmap(std::make_shared<Bitmap>(0, 0)),  // no pixels at all
    };
    for (const auto& rep : reps) {
        // Created anew for each bitmap, so the single expected message can't come from the
        // previous round.
        LogCapture log;
        std::int64_t count = -1;
        EXPECT_EQ(nullptr, ComputeColorTable(rep.get(), &count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(std::vector<std::string>{"\nzero colors specified for histogram"}, log.messages());
    }
}

TEST(ColorHistogram, MissingArgumentsGiveNothingQuietly) {
    LogCapture log;
    // The 7 must survive: with an argument missing the count is not touched, whereas an empty
    // bitmap sets it to 0 and logs a message.
    std::int64_t count = 7;
    EXPECT_EQ(nullptr, ComputeColorTable(nullptr, &count));
    EXPECT_EQ(nullptr, ComputeColorTable(test::iconRep(2, {{kRed, 4}}).get(), nullptr));
    EXPECT_EQ(7, count);
    EXPECT_TRUE(log.messages().empty());
}

TEST(ColorHistogram, SharedKeysChainNewestFirstAndPixelsAreVisitedColumnByColumn) {
    // Black and (1, 250, 165) share bucket 0. In a 2 x 2 bitmap, (0, 1) is visited
    // before (1, 0) when the columns are the outer loop, so the colour at (1, 0)
    // is the newer one and leads its bucket.
    const Rgba shared{1, 250, 165};
    const Rgba black{0, 0, 0};
    // If the hash changed and these two no longer collided, the expectations below would say
    // nothing about chaining, so the test stops here.
    ASSERT_EQ(ColorHashKey(0, 0, 0), ColorHashKey(1, 250, 165));
    std::int64_t count = 0;
    auto entries = histogram(test::meshedRep(2, 2, {kRed, shared, black, kRed}, false), count);
    EXPECT_EQ((std::vector<Entry>{{1, 250, 165, 1}, {0, 0, 0, 1}, {255, 0, 0, 2}}), entries);

    // The same colours with their places exchanged. The leader changes with them, which shows that
    // visiting order decides and not the colour values.
    auto swapped = histogram(test::meshedRep(2, 2, {kRed, black, shared, kRed}, false), count);
    EXPECT_EQ((std::vector<Entry>{{0, 0, 0, 1}, {1, 250, 165, 1}, {255, 0, 0, 2}}), swapped);
}

// Describes a single row. The values are stored without any check, so inconsistent sizes can be
// built on purpose and left for BitmapImageRep::withLayout or the histogram to judge.
BitmapLayout layoutOf(std::int64_t width, std::int64_t samples, std::int64_t bitsPerSample, std::int64_t bitsPerPixel,
                      std::int64_t bytesPerRow, bool planar, bool hasAlpha, std::uint64_t format,
                      ColorSpaceModel model) {
    BitmapLayout layout;
    layout.pixelsWide = width;
    layout.pixelsHigh = 1;
    layout.samplesPerPixel = samples;
    layout.bitsPerSample = bitsPerSample;
    layout.bitsPerPixel = bitsPerPixel;
    layout.bytesPerRow = bytesPerRow;
    layout.isPlanar = planar;
    layout.hasAlpha = hasAlpha;
    layout.bitmapFormat = format;
    layout.colorSpaceModel = model;
    return layout;
}

TEST(ColorHistogram, ReadsEverySupportedLayout) {
    constexpr auto kRGB = ColorSpaceModel::RGB;
    // Each case tells its channels apart by value. In the alpha-first case the second pixel has
    // alpha 0 and drops out, leaving count 1; in the gray case 90 fills all three channels and the
    // transparent 7 vanishes; the 99s are second bytes of 16-bit samples and must not appear. In
    // the planar case each plane is one row of 2 bytes, so pixel 0 takes bytes 0, 2 and 4.
    struct Case {
        const char* name;
        BitmapLayout layout;
        std::vector<std::uint8_t> bytes;
        std::vector<Entry> expected;  // compared without regard to order
    } cases[] = {
        {"alpha first", layoutOf(2, 4, 8, 32, 8, false, true, kAlphaFirstBitmapFormat, kRGB),
         {255, 200, 100, 50, 0, 200, 100, 50},
         {{200, 100, 50, 1}}},
        {"gray and alpha, keyed on the gray byte", layoutOf(3, 2, 8, 16, 6, false, true, 0, ColorSpaceModel::Gray),
         {90, 255, 90, 255, 7, 0},
         {{90, 90, 90, 2}}},
        {"16-bit samples give their first byte", layoutOf(1, 4, 16, 64, 8, false, true, 0, kRGB),
         {11, 99, 22, 99, 33, 99, 255, 99},
         {{11, 22, 33, 1}}},
        {"planar RGB, planes red {5, 6}, green {7, 8}, blue {9, 10}", layoutOf(2, 3, 8, 8, 2, true, false, 0, kRGB),
         {5, 6, 7, 8, 9, 10},
         {{5, 7, 9, 1}, {6, 8, 10, 1}}},
    };
    // Row order depends on the hash keys, which are beside the point here, so both sides are
    // sorted before comparing.
    auto sorted = [](std::vector<Entry> v) {
        std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
            return std::tie(a.r, a.g, a.b, a.count) < std::tie(b.r, b.g, b.b, b.count);
        });
        return v;
    };
    for (const Case& c : cases) {
        auto rep = BitmapImageRep::withLayout(c.layout, c.bytes);
        ASSERT_TRUE(rep) << c.name;
        std::int64_t count = 0;
        EXPECT_EQ(sorted(c.expected), sorted(histogram(rep, count))) << c.name;
    }
}

TEST(ColorHistogram, UnsupportedLayoutsGiveNoTable) {
    BitmapLayout cmyk;
    cmyk.pixelsWide = cmyk.pixelsHigh = 1;
    cmyk.bytesPerRow = 4;
    cmyk.colorSpaceModel = ColorSpaceModel::CMYK;
    // Five samples of 8 bits make 40 bits, or 5 bytes per row: the sizes agree with each other, so
    // withLayout accepts them and the refusal has to come from the histogram.
    BitmapLayout fiveSamples = cmyk;
    fiveSamples.colorSpaceModel = ColorSpaceModel::RGB;
    fiveSamples.samplesPerPixel = 5;
    fiveSamples.bitsPerPixel = 40;
    fiveSamples.bytesPerRow = 5;
    for (const BitmapLayout& layout : {cmyk, fiveSamples}) {
        auto rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(8, 200));
        ASSERT_TRUE(rep);
        std::int64_t count = 3;
        EXPECT_EQ(nullptr, ComputeColorHash(*rep, count));
        EXPECT_EQ(nullptr, ComputeColorTable(rep.get(), &count));
    }
}

TEST(ColorHistogram, LayoutsWhoseSamplesLieOutsideTheirPixelGiveNoTable) {
    // Each fits its bytes, but the histogram reads whole bytes at the channel
    // offsets: the last pixel's would lie past the end.
    struct Case {
        const char* what;
        BitmapLayout layout;
    } cases[] = {
        {"2-bit RGB samples in one-byte pixels", layoutOf(2, 3, 2, 8, 2, false, false, 0, ColorSpaceModel::RGB)},
        {"9-bit RGBA samples in 36-bit pixels", layoutOf(2, 4, 9, 36, 9, false, true, 0, ColorSpaceModel::RGB)},
        {"gray and alpha in one byte", layoutOf(2, 2, 4, 8, 2, false, true, 0, ColorSpaceModel::Gray)},
    };
    for (const Case& c : cases) {
        BitmapLayout layout = c.layout;
        layout.pixelsHigh = 8;
        // Exactly the size the layout claims, such as 9 * 8 = 72 bytes for the 36-bit pixels, so
        // there is no slack behind the last pixel that could hide a read past it.
        const std::size_t bytes = static_cast<std::size_t>(layout.bytesPerRow * layout.pixelsHigh);
        auto rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(bytes, 200));
        ASSERT_TRUE(rep) << c.what;
        std::int64_t count = 0;
        EXPECT_EQ(nullptr, ComputeColorHash(*rep, count)) << c.what;
    }
}

TEST(BitmapImageRep, RefusesBytesThatCannotHoldTheLayout) {
    BitmapLayout layout;
    layout.pixelsWide = 4;
    layout.pixelsHigh = 4;
    layout.bytesPerRow = 16;
    // Four rows of 16 bytes need 64, so 63 is one short.
    EXPECT_TRUE(BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(64)));
    EXPECT_FALSE(BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(63)));
    layout.bytesPerRow = 12;  // rows shorter than their pixels
    EXPECT_FALSE(BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(64)));
    // Restored so that the negative width is the only thing left to refuse.
    layout.bytesPerRow = 16;
    layout.pixelsWide = -1;
    EXPECT_FALSE(BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(64)));
}

TEST(BitmapImageRep, RefusesLayoutsWhoseSizesWrapAround) {
    // Each product wraps to a small number in 64 bits: a plain multiplication accepted
    // the layout, and the histogram then read far past the bytes.
    struct Case {
        const char* what;
        // The first case multiplies 2^58 by 32, giving 2^63, one more than a std::int64_t can
        // hold; the second multiplies 2^62 by 4, giving 2^64, which is 0 modulo 2^64. Bits per
        // sample come before samples here, the reverse of layoutOf.
        std::int64_t wide, high, bitsPerSample, samples, bytesPerRow, bitsPerPixel;
    } cases[] = {
        {"pixels in a row times bits per pixel", std::int64_t{1} << 58, 1, 8, 4, 0, 32},
        {"samples times bits per sample", 1, 1, std::int64_t{1} << 62, 4, 8, 32},
    };
    for (const Case& c : cases) {
        BitmapLayout layout;
        layout.pixelsWide = c.wide;
        layout.pixelsHigh = c.high;
        layout.bitsPerSample = c.bitsPerSample;
        layout.samplesPerPixel = c.samples;
        layout.bytesPerRow = c.bytesPerRow;
        layout.bitsPerPixel = c.bitsPerPixel;
        EXPECT_FALSE(BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(64))) << c.what;
    }
}

TEST(BitmapImageRep, OfAnImageIsItsBitmapAndNeedsAPositiveSizeOtherwise) {
    auto bitmap = test::iconBitmap(3, {{kRed, 9}});
    auto rep = bitmapImageRep(*Image::fromBitmap(bitmap));
    ASSERT_TRUE(rep);
    // Equal pointers mean that the rep shows the bitmap's own pixels rather than a copy. The row
    // length follows from 3 pixels of 4 bytes.
    EXPECT_EQ(bitmap->data(), rep->bitmapData());
    EXPECT_EQ(3, rep->pixelsWide());
    EXPECT_EQ(12, rep->bytesPerRow());
    EXPECT_EQ(ColorSpaceModel::RGB, rep->colorSpaceModel());

    LogCapture log;
    auto picture = std::make_shared<Picture>(std::vector<CanvasOp>{});
    EXPECT_EQ(nullptr, bitmapImageRep(*Image::fromPicture(picture, Size{0, 10})));
    EXPECT_TRUE(log.contains("Invalid image size for creating new bitmap in bitmapImageRep"));

    // A picture is drawn by the installed renderer at its own size.
    int askedWidth = 0, askedHeight = 0;
    // The lambda refers to local variables, so it must not stay installed after this test ends.
    setOffscreenRenderer([&](const Image&, int w, int h) {
        askedWidth = w, askedHeight = h;
        return std::make_shared<const Bitmap>(w, h);
    });
    auto drawn = bitmapImageRep(*Image::fromPicture(picture, Size{16, 8}));
    // Removed before the assertion below, because a failing ASSERT leaves the test at once and
    // would skip the removal.
    setOffscreenRenderer(nullptr);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(16, askedWidth);
    EXPECT_EQ(8, askedHeight);
    EXPECT_EQ(16, drawn->pixelsWide());
}

}  // namespace
}  // namespace lumo
