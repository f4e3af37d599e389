/*
 * Runs whole icons through the dominant colour analysis and checks each stage of it: the colour
 * table, the spectrum of 361 bins, and the merged, pruned and sorted records. The dominant helper
 * paints a 128 x 128 icon from colour runs and calls createDominantColorsWithCount with fixed
 * thresholds, while tests that need the middle stage call createColorSpectrum on the same kind of
 * icon. Two tests go further: one rebuilds the spectrum colour by colour and demands identical
 * doubles, the other repeats analyses on one thread to show that reused buffers carry nothing
 * over.
 */
#include "color/DominantColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "ColorFixtures.h"
#include "color/ColorConversions.h"
#include "color/ColorHistogram.h"
#include "color/SpectrumHueBin.h"
#include "support/Log.h"

namespace lumo {
namespace {

using test::ColorRun;
using test::Rgba;

constexpr int kSide = 128;
// 16384 pixels. Many expected counts, and the half-percent limit of 81.92 pixels, depend on this
// number, so changing the side means working them out again.
constexpr int kPixels = kSide * kSide;
constexpr double kMinSaturation = 0.14;
// A distance in the u*v* plane. Records merge only when they lie strictly closer than this.
constexpr double kDeltaE = 50.0;

const Rgba kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kCyan{0, 255, 255},
    kMagenta{255, 0, 255}, kOrange{255, 128, 0}, kPurple{128, 0, 255}, kWhite{255, 255, 255},
    kMidGray{128, 128, 128}, kDarkGray{40, 40, 40}, kBlack{0, 0, 0};

// Runs totalling fewer than kPixels leave the rest transparent, and transparent pixels add nothing
// to the counts. Pixels beyond kPixels are cut off by iconBitmap.
HCLColorArray dominant(const std::vector<ColorRun>& runs, std::uint64_t count = 6, double deltaE = kDeltaE) {
    return createDominantColorsWithCount(*test::iconRep(kSide, runs), count, kMinSaturation, 0.02, deltaE);
}

TEST(DominantColors, PureRedIsOneRecordWithTheReferenceFigures) {
    HCLColorArray colors = dominant({{kRed, kPixels}});
    ASSERT_EQ(1u, colors.count);
    const HCLColor& red = colors.colors[0];
    EXPECT_EQ(16384u, red.count);
    // Tolerance: half a unit of the last stated digit.
    EXPECT_NEAR(53.2408, red.luv.l, 5e-5);
    EXPECT_NEAR(175.022, red.luv.u, 5e-4);
    EXPECT_NEAR(37.759, red.luv.v, 5e-4);
    EXPECT_NEAR(12.17, red.hue, 5e-3);
    // Chroma is the length of (u*, v*) divided by 100: the hypotenuse of 175.022 and 37.759 is
    // 179.049. Lightness is L* / 100.
    EXPECT_NEAR(1.79049, red.chroma, 5e-6);
    EXPECT_NEAR(0.532408, red.lightness, 5e-7);
    EXPECT_EQ(1.0, red.luv.alpha);

    HCLColorArray spectrum = createColorSpectrum(*test::iconRep(kSide, {{kRed, kPixels}}));
    ASSERT_EQ(361u, spectrum.count);
    // Hue 12.17 falls in bin 12, the nearest whole degree; likewise blue's 265.87 falls in bin 266
    // in a later test.
    EXPECT_EQ(16384u, spectrum.colors[12].count);
    std::uint64_t elsewhere = 0;
    for (std::size_t k = 0; k < 361; ++k) elsewhere += k == 12 ? 0 : spectrum.colors[k].count;
    EXPECT_EQ(0u, elsewhere);
}

TEST(DominantColors, RedAndBlueHalvesStaySeparateRedFirst) {
    HCLColorArray colors = dominant({{kRed, kPixels / 2}, {kBlue, kPixels / 2}});
    ASSERT_EQ(2u, colors.count);
    // Tolerance 1 on weights of about 16848 and 12028.
    EXPECT_NEAR(16848, HCLColorWeight(colors.colors[0]), 1);
    EXPECT_NEAR(12028, HCLColorWeight(colors.colors[1]), 1);
    EXPECT_NEAR(12.17, colors.colors[0].hue, 5e-3);
    EXPECT_NEAR(265.87, colors.colors[1].hue, 5e-3);
}

TEST(DominantColors, CloseColoursMergeIntoTheirWeightedMeanWhateverTheirLightness) {
    // Blue (hue 265.9) and purple (hue 275.1) lie 21.7 apart in u*v*; purple is heavier.
    HCLColorArray colors = dominant({{kBlue, 8000}, {kPurple, 8384}});
    ASSERT_EQ(1u, colors.count);
    const HCLColor& merged = colors.colors[0];
    EXPECT_EQ(16384u, merged.count);
    // The count-weighted mean of the two colours, to 1e-6.
    EXPECT_NEAR(36.76814899486418, merged.luv.l, 1e-6);
    EXPECT_NEAR(1.5760660039216399, merged.luv.u, 1e-6);
    EXPECT_NEAR(-132.1037538683769, merged.luv.v, 1e-6);
    // Hue, lightness and chroma have to agree with the merged L*u*v*. Averaging the two hues or
    // chromas instead would give slightly different values and fail these tight tolerances.
    EXPECT_NEAR(HueDegrees(merged.luv), merged.hue, 1e-12);
    EXPECT_NEAR(merged.luv.l / 100, merged.lightness, 1e-12);
    EXPECT_NEAR(std::hypot(merged.luv.u, merged.luv.v) / 100, merged.chroma, 1e-12);
}

TEST(DominantColors, ColoursExactlyDeltaEApartDoNotMerge) {
    auto rep = test::iconRep(kSide, {{kBlue, 8000}, {kPurple, 8384}});
    HCLColorArray spectrum = createColorSpectrum(*rep);
    ASSERT_EQ(361u, spectrum.count);
    // Taken from the spectrum's own bins, so it is the very double the merge compares, with no
    // rounding from figures written by hand.
    const double distance = UVDistance(spectrum.colors[266].luv, spectrum.colors[275].luv);
    ASSERT_GT(distance, 20.0);
    EXPECT_EQ(2u, createDominantColorsWithCount(*rep, 6, kMinSaturation, 0.02, distance).count);
    // nextafter gives the next larger double, the smallest step that makes the distance fall below
    // the limit. The pair of calls thus pins the comparison as strict.
    EXPECT_EQ(1u, createDominantColorsWithCount(*rep, 6, kMinSaturation, 0.02, std::nextafter(distance, 100.0)).count);
}

TEST(DominantColors, AllGrayRecordsMergeIntoTheHeaviestWhateverTheirDistance) {
    HCLColorArray colors = dominant({{kWhite, 4000}, {kMidGray, 6000}, {kDarkGray, 3000}, {kBlack, 3384}});
    ASSERT_EQ(1u, colors.count);
    const HCLColor& gray = colors.colors[0];
    EXPECT_EQ(16384u, gray.count);
    // The count-weighted mean L*; 1e-4, since the spectrum folds colours with single-precision weights.
    EXPECT_NEAR(46.711164347811646, gray.luv.l, 1e-4);
    // Exact zeros, not small residues: grays have u* and v* cleared, and a hue and chroma of 0
    // follow from that.
    EXPECT_EQ(0.0, gray.luv.u);
    EXPECT_EQ(0.0, gray.luv.v);
    EXPECT_EQ(0.0, gray.hue);
    EXPECT_EQ(0.0, gray.chroma);
    EXPECT_DOUBLE_EQ(gray.luv.l / 100, gray.lightness);
}

// White isn't gray to the spectrum. At lightness 1 the chroma limit is 0.01 / 1.01 - 0.01,
// slightly below zero, and no chroma is smaller than that, so white is binned by whatever hue the
// conversion leaves it. For mid gray the limit is about 0.008 and for black 0.99, so both go to
// the gray bin.
TEST(DominantColors, WhiteLandsInHueBin22AndMidGrayInTheGrayBin) {
    struct Case {
        Rgba color;
        std::size_t bin;
    } cases[] = {{kWhite, 22}, {kMidGray, kGrayBin}, {kBlack, kGrayBin}};
    for (const Case& c : cases) {
        HCLColorArray spectrum = createColorSpectrum(*test::iconRep(kSide, {{c.color, kPixels}}));
        ASSERT_EQ(361u, spectrum.count);
        EXPECT_EQ(16384u, spectrum.colors[c.bin].count) << int(c.color.r);
    }
    HCLColorArray gray = createColorSpectrum(*test::iconRep(kSide, {{kMidGray, kPixels}}));
    EXPECT_EQ(0.0, gray.colors[kGrayBin].hue);
    EXPECT_EQ(0.0, gray.colors[kGrayBin].chroma);
    EXPECT_NEAR(0.53976, gray.colors[kGrayBin].lightness, 5e-6);
}

// The spectrum against the plainest model of it: every colour of the table, in
// table order, converted on its own with the exact hue, and folded into its bin
// with single-precision weights. Thousands of colours, so that they span many of
// the blocks the spectrum converts at a time, with grays, black, faint pixels
// (weight 0) and transparent ones among them.
TEST(DominantColors, TheSpectrumIsEveryColourFoldedIntoItsBinInTableOrder) {
    std::vector<Rgba> pixels;
    std::uint32_t seed = 5;
    for (int i = 0; i < kPixels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const auto v = std::uint8_t(seed >> 24);
        // Alpha 90 alone gives 90 / 255 = 0, which puts count-0 rows into the table unless the
        // colour comes up again.
        const auto a = std::uint8_t(i % 13 == 0 ? 0 : i % 17 == 0 ? 90 : 255);
        Rgba p{std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), v, a};
        if (i % 7 == 0) p = Rgba{v, v, v, a};  // grays
        // Applied last, so it overrides both the gray and the alpha: pixel 0 meets every condition
        // above and still ends up opaque black.
        if (i % 101 == 0) p = Rgba{0, 0, 0, 255};
        pixels.push_back(p);
    }
    const auto rep = test::meshedRep(kSide, kSide, pixels, true);
    std::int64_t colorCount = 0;
    const ColorTable table = ComputeColorTable(rep.get(), &colorCount);
    ASSERT_GT(colorCount, 2000);

    // AnalyseSample is given no gamma, so the table for the analysis gamma is made before the
    // first call.
    ASSERT_TRUE(MakeLinearRGBTable(color_constants::kAnalysisGamma));
    std::vector<HCLColor> model(kSpectrumBinCount);
    std::size_t grayColours = 0;
    for (std::int64_t i = 0; i < colorCount; ++i) {
        const ColorTableEntry& e = table[i];
        // Without this skip, a count of 0 meeting an empty bin would make total 0, and 0 / 0 would
        // turn the bin's colour into NaN for good.
        if (e.count == 0) continue;
        AnalysedSample sample;
        ASSERT_TRUE(AnalyseSample(e.r, e.g, e.b, e.a, sample));
        // The chroma a colour must reach to count as coloured. It falls as lightness rises and
        // hits zero at 0.99, so dark colours are called gray far more readily than light ones. A
        // negative lightness gets the fixed limit 1.
        const double grayBelow = sample.lightness < 0 ? 1.0 : 0.01 / (sample.lightness + 0.01) - 0.01;
        const bool gray = grayBelow > sample.chroma;
        grayColours += gray;
        // The gray test comes first, so a gray never reaches a hue bin, even when its leftover u*
        // and v* would yield a hue.
        HCLColor& bin = model[gray ? kGrayBin : ExactSpectrumHueBin(sample.luv)];
        const std::uint64_t total = bin.count + e.count;
        // The divisions are done in float and only then widened, and the model has to copy this
        // for the exact comparisons below to hold. A bin's first colour gets weights 1 and 0; a
        // count of 1 joining a bin of 3 gets 0.25 and 0.75. Since each fold rounds, visiting the
        // table in another order could change the last digits.
        const double wNew = float(e.count) / float(total), wOld = float(bin.count) / float(total);
        bin.luv.l = wOld * bin.luv.l + wNew * sample.luv.l;
        bin.luv.u = gray ? 0 : wOld * bin.luv.u + wNew * sample.luv.u;
        bin.luv.v = gray ? 0 : wOld * bin.luv.v + wNew * sample.luv.v;
        bin.count = total;
    }
    ASSERT_GT(grayColours, 100u);

    const HCLColorArray spectrum = createColorSpectrum(*rep);
    ASSERT_EQ(kSpectrumBinCount, spectrum.count);
    for (std::size_t k = 0; k < kSpectrumBinCount; ++k) {
        const HCLColor& bin = spectrum.colors[k];
        EXPECT_EQ(model[k].count, bin.count) << "bin " << k;
        // Compared without tolerance, empty bins included, so any change to the order or precision
        // of the folding shows up here.
        EXPECT_EQ(model[k].luv.l, bin.luv.l) << "bin " << k;
        EXPECT_EQ(model[k].luv.u, bin.luv.u) << "bin " << k;
        EXPECT_EQ(model[k].luv.v, bin.luv.v) << "bin " << k;
        // Hue is taken once from the finished bin and isn't averaged along the way.
        EXPECT_EQ(HueDegrees(model[k].luv), bin.hue) << "bin " << k;
    }
}

// What one analysis leaves behind on its thread (the histogram's table, the colour
// table, the bins) is reused by the next: an icon analysed after others, larger and
// smaller, opaque and not, with tens of thousands of colours or two, comes out as it
// does on a thread that never analysed anything.
TEST(DominantColors, AThreadsEarlierAnalysesLeaveNoTraceInItsLaterOnes) {
    auto noisy = [](int side, std::uint32_t seed, bool withAlpha) {
        std::vector<Rgba> pixels;
        for (int i = 0; i < side * side; ++i) {
            seed = seed * 1664525u + 1013904223u;
            pixels.push_back({std::uint8_t(seed >> 8), std::uint8_t(seed >> 16), std::uint8_t(seed >> 24),
                              std::uint8_t(withAlpha && i % 5 == 0 ? 100 : 255)});
        }
        return test::meshedRep(side, side, pixels, withAlpha);
    };
    const std::vector<BitmapImageRepRef> bitmaps = {
        noisy(kSide, 11, true),                                 // grows the table past its first room
        test::iconRep(16, {{kRed, 100}, {kBlue, 156}}),         // two colours, far fewer pixels
        noisy(40, 12, false),                                   // no alpha
        test::iconRep(kSide, {{kGreen, 9000}, {kMidGray, 7000}}),
        noisy(300, 13, true),                                   // more room than a thread keeps
    };
    // Owns copies of both outputs, so they can be compared after the analysis that produced them
    // has gone.
    struct Result {
        std::vector<ColorTableEntry> table;
        std::vector<HCLColor> colors;
    };
    // Runs the table and the full analysis one after the other, so leftovers from either can
    // disturb the next bitmap. A null table or a failed result simply leaves its vector empty.
    auto analyse = [](const BitmapImageRep& rep) {
        Result result;
        std::int64_t count = 0;
        const ColorTable table = ComputeColorTable(&rep, &count);
        if (table) result.table.assign(table.get(), table.get() + count);
        const HCLColorArray colors = createDominantColorsWithCount(rep, 6, kMinSaturation, 0.02, kDeltaE);
        if (!colors.failed()) result.colors.assign(colors.colors.get(), colors.colors.get() + colors.count);
        return result;
    };
    auto expectSame = [](const Result& fresh, const Result& later, std::size_t which) {
        // The sizes are asserted before the loop because it indexes both vectors. A failure leaves
        // only this lambda, so the remaining bitmaps are still checked.
        ASSERT_EQ(fresh.table.size(), later.table.size()) << "bitmap " << which;
        for (std::size_t i = 0; i < fresh.table.size(); ++i) {
            const ColorTableEntry &a = fresh.table[i], &b = later.table[i];
            EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.count == b.count) << "bitmap " << which << " colour " << i;
        }
        ASSERT_EQ(fresh.colors.size(), later.colors.size()) << "bitmap " << which;
        for (std::size_t i = 0; i < fresh.colors.size(); ++i) {
            EXPECT_EQ(fresh.colors[i].count, later.colors[i].count) << "bitmap " << which << " record " << i;
            EXPECT_EQ(fresh.colors[i].luv.l, later.colors[i].luv.l) << "bitmap " << which << " record " << i;
            EXPECT_EQ(fresh.colors[i].luv.u, later.colors[i].luv.u) << "bitmap " << which << " record " << i;
            EXPECT_EQ(fresh.colors[i].hue, later.colors[i].hue) << "bitmap " << which << " record " << i;
        }
    };
    std::vector<Result> fresh(bitmaps.size());
    // A new thread for each bitmap gives a reference result with no history. Joining at once keeps
    // the threads from overlapping and keeps the captured locals alive while they are used.
    for (std::size_t k = 0; k < bitmaps.size(); ++k) std::thread([&] { fresh[k] = analyse(*bitmaps[k]); }).join();
    // Confirms that the first bitmap is rich in colours and the second has just two, so the reuse
    // below really goes from a large table to a tiny one.
    ASSERT_GT(fresh[0].table.size(), 5000u);
    ASSERT_EQ(2u, fresh[1].table.size());
    // Every bitmap once after every other, on one thread: forwards, then backwards.
    std::thread([&] {
        for (std::size_t k = 0; k < bitmaps.size(); ++k) expectSame(fresh[k], analyse(*bitmaps[k]), k);
        // The test k-- > 0 compares before it decrements, so k runs from 4 down to 0 without the
        // unsigned value wrapping. Going backwards gives the bitmaps different predecessors: the
        // two-colour icon now follows the 40 x 40 one instead of the large noisy one.
        for (std::size_t k = bitmaps.size(); k-- > 0;) expectSame(fresh[k], analyse(*bitmaps[k]), k);
    }).join();
}

TEST(DominantColors, ColoursBelowHalfAPercentArePruned) {
    // Of 16384 pixels, 81 are 0.494 % and 82 are 0.500 %.
    HCLColorArray colors = dominant({{kRed, kPixels - 163}, {kBlue, 81}, {kGreen, 82}});
    ASSERT_EQ(2u, colors.count);
    EXPECT_NEAR(12.17, colors.colors[0].hue, 0.01);
    EXPECT_EQ(82u, colors.colors[1].count);
    EXPECT_NEAR(127.72, colors.colors[1].hue, 0.01);
}

TEST(DominantColors, ReturnsTheHeaviestSixOfSeven) {
    // The runs add up to 16384. Cyan's 200 pixels are 1.2 %, well above the pruning limit, so only
    // the limit of six can remove it; the second call, with a limit of 10, confirms this by
    // returning all seven, which also shows that no two of them merge.
    HCLColorArray colors = dominant({{kRed, 3000},
                                     {kYellow, 2600},
                                     {kGreen, 2400},
                                     {kCyan, 200},  // the lightest weight by far
                                     {kBlue, 3000},
                                     {kMagenta, 2700},
                                     {kOrange, 2484}});
    ASSERT_EQ(6u, colors.count);
    for (std::size_t k = 1; k < 6; ++k)
        EXPECT_GE(HCLColorWeight(colors.colors[k - 1]), HCLColorWeight(colors.colors[k])) << k;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_GT(std::fabs(colors.colors[k].hue - 192.17), 1.0) << "cyan kept";
    EXPECT_EQ(7u, dominant({{kRed, 3000}, {kYellow, 2600}, {kGreen, 2400}, {kCyan, 200}, {kBlue, 3000},
                            {kMagenta, 2700}, {kOrange, 2484}},
                           10)
                      .count);
}

// Chroma and lightness are both 0, so no weight can be earned however many pixels there are. The
// record is kept for its count, and code that divides by the weight must expect 0.
TEST(DominantColors, PureBlackIsReturnedDespiteItsZeroWeight) {
    HCLColorArray colors = dominant({{kBlack, kPixels}});
    ASSERT_EQ(1u, colors.count);
    EXPECT_EQ(16384u, colors.colors[0].count);
    EXPECT_EQ(0.0, colors.colors[0].luv.l);
    EXPECT_EQ(0.0, HCLColorWeight(colors.colors[0]));
}

TEST(DominantColors, NothingToWeighGivesAFailedResult) {
    // Only the first case logs. In the second the table does have rows, each with 50 / 255 = 0 as
    // its count, so the histogram has nothing to report and the analysis fails later, when the
    // total turns out to be 0.
    struct Case {
        const char* name;
        std::vector<ColorRun> runs;
        std::uint64_t count;
        std::vector<std::string> messages;
    } cases[] = {
        {"fully transparent", {}, 6, {"\nzero colors specified for histogram"}},
        // Four colours of alpha 50: each count rounds down to 0.
        {"counts sum to 0", {{{10, 200, 30, 50}, 1}, {{200, 10, 30, 50}, 1}, {{30, 10, 200, 50}, 1}}, 6, {}},
        {"no colours asked for", {{kRed, kPixels}}, 0, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        HCLColorArray colors = dominant(c.runs, c.count);
        EXPECT_EQ(0u, colors.count) << c.name;
        EXPECT_EQ(nullptr, colors.colors) << c.name;
        EXPECT_EQ(c.messages, log.messages()) << c.name;
    }
}

TEST(DominantColors, NaNParametersNeitherMergeNorCrash) {
    // Every ordering comparison with NaN is false, so the outcome depends on which way round each
    // test is written. Rephrasing a check as its negation would change these results.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto rep = test::iconRep(kSide, {{kBlue, 8000}, {kPurple, 8384}});
    // A NaN distance merges nothing; a NaN saturation makes nothing gray.
    EXPECT_EQ(2u, createDominantColorsWithCount(*rep, 6, kMinSaturation, nan, nan).count);
    // The colours still merge because the distance limit is an ordinary number here; the NaN
    // affects only the other thresholds.
    EXPECT_EQ(1u, createDominantColorsWithCount(*rep, 6, nan, nan, kDeltaE).count);
}

TEST(HCLColorOrder, HeavierFirstAndEmptyRecordsLast) {
    // Count 10, chroma 1.0 and lightness 0.5 give 10 * (1.0 + 0.25) = 12.5; with chroma 0.2 the
    // result is 10 * (0.2 + 0.25) = 4.5.
    HCLColor heavy{{50, 0, 0, 1}, 10, 0, 1.0, 0.5};   // weight 12.5
    HCLColor light{{50, 0, 0, 1}, 10, 0, 0.2, 0.5};   // weight 4.5
    HCLColor black{{0, 0, 0, 1}, 100, 0, 0.0, 0.0};   // weight 0, but it has a count
    HCLColor empty{};
    EXPECT_DOUBLE_EQ(12.5, HCLColorWeight(heavy));
    EXPECT_TRUE(CompareHCLColorsByWeight(heavy, light));
    EXPECT_FALSE(CompareHCLColorsByWeight(light, heavy));
    // Both weigh 0, so the count has to break the tie. Otherwise black could sort among unused
    // records and be lost when the list is cut.
    EXPECT_TRUE(CompareHCLColorsByWeight(black, empty));
    EXPECT_FALSE(CompareHCLColorsByWeight(empty, black));
    // A record must not come before itself: std::sort and its relatives require a strict ordering,
    // and returning true for equal records would be undefined behaviour there.
    EXPECT_FALSE(CompareHCLColorsByWeight(empty, empty));
    EXPECT_TRUE(CompareHCLColorsByWeight(light, black));
}

}  // namespace
}  // namespace lumo
