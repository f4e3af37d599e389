#include "color/SpectrumHueBin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "color/ColorConversions.h"

namespace lumo {
namespace {

constexpr double kRadiansPerDegree = 3.141592653589793 / 180;

LuvColor atDegrees(double degrees, double radius) {
    return {50, radius * std::cos(degrees * kRadiansPerDegree), radius * std::sin(degrees * kRadiansPerDegree), 1};
}

// Every analysed 8-bit colour (on a lattice through the whole cube) gets the bin
// that the exact arc tangent gives it.
TEST(SpectrumHueBin, AgreesWithTheExactBinForEveryColourOfALattice) {
    ASSERT_TRUE(MakeLinearRGBTable(color_constants::kAnalysisGamma));
    int checked = 0;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) {
                AnalysedSample sample;
                ASSERT_TRUE(AnalyseSampleWithoutHue(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255, sample));
                ASSERT_EQ(ExactSpectrumHueBin(sample.luv), SpectrumHueBin(sample.luv)) << r << "," << g << "," << b;
                ++checked;
            }
    EXPECT_EQ(86 * 86 * 86, checked);
}

// Hues on and just beside every edge between two bins, the wrap at 0 and 360
// degrees, both signs of zero and the far ends of the double range.
TEST(SpectrumHueBin, AgreesWithTheExactBinAtTheEdgesAndOddValues) {
    for (int edge = 0; edge < 360; ++edge) {
        for (double offset : {-1e-3, -1e-6, -1e-9, 0.0, 1e-9, 1e-6, 1e-3}) {
            for (double radius : {1e-6, 0.3, 100.0, 1e12}) {
                const LuvColor luv = atDegrees(edge - 0.5 + offset, radius);
                ASSERT_EQ(ExactSpectrumHueBin(luv), SpectrumHueBin(luv)) << edge << " " << offset << " " << radius;
            }
        }
    }
    const double tiny = std::numeric_limits<double>::denorm_min(), huge = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    const double odd[][2] = {{0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {-1, 0.0}, {-1, -0.0},
                             {tiny, tiny}, {-tiny, tiny}, {huge, huge}, {-huge, -tiny}, {inf, 1}, {1, inf},
                             {-inf, -inf}, {1, -1e-300}};
    for (const auto& uv : odd) {
        const LuvColor luv{50, uv[0], uv[1], 1};
        EXPECT_EQ(ExactSpectrumHueBin(luv), SpectrumHueBin(luv)) << uv[0] << "," << uv[1];
    }
}

TEST(SpectrumHueBin, RoundsToTheNearestDegreeAndWrapsTheLastHalfDegreeToZero) {
    const struct {
        double degrees;
        std::size_t bin;
    } cases[] = {{0.2, 0}, {0.7, 1}, {12.17, 12}, {90.49, 90}, {180.0, 180}, {-0.2, 0}, {-0.7, 359}, {359.6, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.bin, SpectrumHueBin(atDegrees(c.degrees, 40))) << c.degrees;
}

}  // namespace
}  // namespace lumo
