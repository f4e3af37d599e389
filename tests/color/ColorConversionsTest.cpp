/*
 * Checks the conversion from 8-bit RGB through linear RGB, XYZ and L*u*v* to chroma and hue, and
 * the way back to a colour for display. AnalyseSample() reads a gamma table shared by the whole
 * program, so the tests using it first call MakeLinearRGBTable(2.2) and don't depend on what an
 * earlier test left there. Tests that start from linear, XYZ or L*u*v* values do without the
 * table.
 */
#include "color/ColorConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {
namespace {

// Chroma is written on the 0 to 100 scale of L*, while AnalysedSample holds it divided by 100.
struct SampleCase {
    const char* name;
    std::uint8_t r, g, b;
    double l, u, v, chroma, hueDegrees;  // NaN: not stated for this sample
    double tolerance;                    // on L*, u*, v* and C*: half a unit of the last stated digit
};

class ForwardChainTest : public ::testing::TestWithParam<SampleCase> {};

// A NaN expectation has to be skipped, because a comparison with NaN is false and EXPECT_NEAR
// would fail.
void expectNearIfStated(double expected, double actual, double tolerance, const char* what) {
    if (!std::isnan(expected)) {
        EXPECT_NEAR(expected, actual, tolerance) << what;
    }
}

TEST_P(ForwardChainTest, GivesTheReferenceFigures) {
    const SampleCase& c = GetParam();
    ASSERT_TRUE(MakeLinearRGBTable(2.2));
    AnalysedSample s;
    ASSERT_TRUE(AnalyseSample(c.r, c.g, c.b, 255, s));
    expectNearIfStated(c.l, s.luv.l, c.tolerance, "L*");
    expectNearIfStated(c.u, s.luv.u, c.tolerance, "u*");
    expectNearIfStated(c.v, s.luv.v, c.tolerance, "v*");
    // Red's 179.049 is held as 1.79049, so the scaled chroma can exceed 1.
    expectNearIfStated(c.chroma, s.chroma * 100, c.tolerance, "C*");
    EXPECT_NEAR(c.l / 100, s.lightness, c.tolerance / 100);
    EXPECT_NEAR(c.hueDegrees, s.hue, 0.01) << "hue, to 0.01 degree";
    EXPECT_GE(s.hue, 0.0);
    EXPECT_LT(s.hue, 360.0);
    EXPECT_DOUBLE_EQ(s.luv.alpha, 1.0);
}

constexpr double kUnstated = NAN;

// White comes out a hair above L* = 100, and neutral colours keep a small chroma with a hue of
// 21.81, so neither 100 as a ceiling nor a chroma of exactly 0 for gray can be relied on.
INSTANTIATE_TEST_SUITE_P(
    ReferenceColours, ForwardChainTest,
    ::testing::Values(SampleCase{"black", 0, 0, 0, 0, 0, 0, 0, 0, 1e-12},
                      SampleCase{"white", 255, 255, 255, 100.000004, 0.01347, 0.00539, 0.01451, 21.81, 5e-6},
                      SampleCase{"midGray", 128, 128, 128, 53.976, kUnstated, kUnstated, 0.00783, 21.81, 5e-4},
                      SampleCase{"red", 255, 0, 0, 53.2408, 175.022, 37.759, 179.049, 12.17, 5e-4},
                      SampleCase{"blue", 0, 0, 255, 32.297, kUnstated, kUnstated, 130.679, 265.87, 5e-4}),
    [](const auto& info) { return std::string(info.param.name); });

// The chromaticity divides by X + 15Y + 3Z, which is 0 for black. Without a separate path the
// result would be NaN and spread into hue and chroma.
TEST(ForwardChain, BlackStaysAtTheOriginWithoutDividing) {
    const XYZColor xyz = XYZ_From_LinearRGB({0, 0, 0, 0.5});
    EXPECT_EQ(0.0, xyz.x);
    EXPECT_EQ(0.0, xyz.y);
    EXPECT_EQ(0.0, xyz.z);
    const LuvColor luv = Luv_From_XYZ(xyz);
    EXPECT_EQ(0.0, luv.l);
    EXPECT_EQ(0.0, luv.u);
    EXPECT_EQ(0.0, luv.v);
    EXPECT_EQ(0.5, luv.alpha);  // alpha travels unchanged
    const LChColor lch = LCh_From_Luv(luv);
    EXPECT_EQ(0.0, lch.c);
    EXPECT_EQ(0.0, lch.h);
}

// For 128 this gives 0.000145 x 53.976 = 0.00783, the chroma of midGray in the table above.
TEST(ForwardChain, NeutralGraysKeepATinyChromaProportionalToLightness) {
    ASSERT_TRUE(MakeLinearRGBTable(2.2));
    for (int v : {32, 128, 200, 255}) {
        AnalysedSample s;
        ASSERT_TRUE(AnalyseSample(v, v, v, 255, s));
        // About 0.000145 x L* (chroma on the 0..1 scale: 0.0000145 x L*/100 x 100).
        EXPECT_NEAR(0.000145 * s.luv.l, s.chroma * 100, 0.000002 * s.luv.l) << v;
        EXPECT_NEAR(21.8, s.hue, 0.05) << v;
    }
}

TEST(LinearTable, ClampsTheGammaAndBuildsOncePerGamma) {
    ASSERT_TRUE(MakeLinearRGBTable(1.0));
    // Copied, because the pointer leads to the shared table, which the next call may fill anew.
    std::vector<double> one(LinearRGB_Float_From_GammaRGB_UInt8(), LinearRGB_Float_From_GammaRGB_UInt8() + 256);
    ASSERT_TRUE(MakeLinearRGBTable(0.5));
    // A gamma below 1 is raised to 1 and one above 3 lowered to 3; the gamma reported is the one
    // used, not the one asked for.
    EXPECT_EQ(1.0, linearRGBTableGamma());
    EXPECT_EQ(one, std::vector<double>(LinearRGB_Float_From_GammaRGB_UInt8(), LinearRGB_Float_From_GammaRGB_UInt8() + 256));
    EXPECT_DOUBLE_EQ(128 / 255.0, one[128]);

    ASSERT_TRUE(MakeLinearRGBTable(3.0));
    std::vector<double> three(LinearRGB_Float_From_GammaRGB_UInt8(), LinearRGB_Float_From_GammaRGB_UInt8() + 256);
    ASSERT_TRUE(MakeLinearRGBTable(4.0));
    EXPECT_EQ(3.0, linearRGBTableGamma());
    EXPECT_EQ(three, std::vector<double>(LinearRGB_Float_From_GammaRGB_UInt8(), LinearRGB_Float_From_GammaRGB_UInt8() + 256));
    EXPECT_DOUBLE_EQ(std::pow(100 / 255.0, 3.0), three[100]);

    ASSERT_TRUE(MakeLinearRGBTable(2.2));
    // Compared as a difference, since earlier calls have already raised the counter.
    const std::uint64_t builds = linearRGBTableBuildCount();
    ASSERT_TRUE(MakeLinearRGBTable(2.2));
    EXPECT_EQ(builds, linearRGBTableBuildCount());
    EXPECT_EQ(0.0, LinearRGB_Float_From_GammaRGB_UInt8()[0]);
    EXPECT_EQ(1.0, LinearRGB_Float_From_GammaRGB_UInt8()[255]);
}

// The upper bound belongs to the next turn, so 360 becomes 0. Bounds given in reverse are put in
// order, and an empty range gives its bound. The last case lies more than two billion turns away.
TEST(WrapIntoRange, BringsValuesIntoTheHalfOpenRange) {
    struct Case {
        double value, a, b, expected;
    } cases[] = {
        {360, 0, 360, 0},   {-30, 0, 360, 330}, {720.5, 0, 360, 0.5}, {-30, 360, 0, 330},
        {0, 0, 360, 0},     {359.9, 0, 360, 359.9}, {5, 7, 7, 7},     {1e12 + 90, 0, 360, std::fmod(1e12 + 90, 360)},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.expected, WrapIntoRange(c.value, c.a, c.b), 1e-9) << c.value;
}

TEST(BackwardChain, ClampsEachChannelOnItsOwn) {
    // The XYZ of linear (-0.2, 0.5, 0.3): outside the gamut in red only.
    const XYZColor xyz = XYZ_From_LinearRGB({-0.2, 0.5, 0.3, 1});
    const RGBColor rgb = LinearRGB_From_XYZ(xyz);
    EXPECT_EQ(0.0, rgb.r);
    EXPECT_NEAR(0.5, rgb.g, 1e-6);  // the two matrices are inverse to seven digits
    EXPECT_NEAR(0.3, rgb.b, 1e-6);
    // Red is cut from 1.4 to 1 while green keeps its 0.2; scaling the whole colour down to fit
    // would have made it about 0.143.
    const RGBColor bright = LinearRGB_From_XYZ(XYZ_From_LinearRGB({1.4, 0.2, 0.1, 1}));
    EXPECT_EQ(1.0, bright.r);
    EXPECT_NEAR(0.2, bright.g, 1e-6);
}

TEST(BackwardChain, ReturnsTheAnalysedColourForDisplay) {
    ASSERT_TRUE(MakeLinearRGBTable(2.2));
    struct Case {
        std::uint8_t r, g, b;
    } cases[] = {{255, 0, 0}, {0, 0, 255}, {40, 160, 90}, {128, 128, 128}};
    for (const Case& c : cases) {
        AnalysedSample s;
        ASSERT_TRUE(AnalyseSample(c.r, c.g, c.b, 255, s));
        const Color display = DisplayColorFromLuv(s.luv);
        // Tolerance 0.001: the seven-digit matrices round-trip to about 1e-7 in linear
        // light, which the 1/2.2 power magnifies near zero to under 1e-3.
        EXPECT_NEAR(c.r / 255.0, display.red, 1e-3);
        EXPECT_NEAR(c.g / 255.0, display.green, 1e-3);
        EXPECT_NEAR(c.b / 255.0, display.blue, 1e-3);
        EXPECT_EQ(1.0, display.alpha);
    }
}

// The way back divides by L*, so zero needs a path of its own, and negative values share it. The
// u* and v* given here are not zero, yet the result is black.
TEST(BackwardChain, NonPositiveLightnessIsBlack) {
    for (double l : {0.0, -3.0}) {
        const XYZColor xyz = XYZ_From_Luv({l, 20, -40, 1});
        EXPECT_EQ(0.0, xyz.x);
        EXPECT_EQ(0.0, xyz.y);
        EXPECT_EQ(0.0, xyz.z);
    }
    // Below the threshold of 8 the inverse is linear: Y = L* / kappa.
    EXPECT_DOUBLE_EQ(4.0 / color_constants::kKappa, XYZ_From_Luv({4.0, 0, 0, 1}).y);
    // A chromaticity far off gives a negative Z, which is raised to 0.
    EXPECT_EQ(0.0, XYZ_From_Luv({50, 0, 400, 1}).z);
}

// The first pair differs by 80 in L* and still has distance 0; the second differs by 3 and 4 in u*
// and v*, which gives 5.
TEST(UVDistance, IgnoresLightnessAndAlpha) {
    EXPECT_EQ(0.0, UVDistance({10, 30, -40, 1}, {90, 30, -40, 0.2}));
    EXPECT_DOUBLE_EQ(5.0, UVDistance({50, 1, 1, 1}, {50, 4, 5, 1}));
}

}  // namespace
}  // namespace lumo
