#pragma once
// Colour conversions of the icon analysis. Icon samples are taken as sRGB
// primaries with a D65 white and a pure power-law curve (gamma 2.2, not the
// piecewise sRGB curve), both on the way in and on the way back.

#include <cmath>
#include <cstdint>

#include "color/ColorRecords.h"
#include "support/Color.h"

namespace lumo {

namespace color_constants {
inline constexpr double kWhiteX = 0.31271;  // D65, CIE 1931 2 degrees
inline constexpr double kWhiteY = 0.32902;
inline constexpr double kUnPrime = 0.1978294495177785;  // 4x / (-2x + 12y + 3)
inline constexpr double kVnPrime = 0.468332168241386;   // 9y / (-2x + 12y + 3)
inline constexpr double kEpsilon = 0.008856451679035631;  // 216 / 24389
inline constexpr double kKappa = 903.2962962962963;       // 24389 / 27
inline constexpr double kInverseLightnessThreshold = 8.0; // kappa * epsilon
inline constexpr double kDegreesPerRadian = 180 / 3.141592653589793;
inline constexpr double kAnalysisGamma = 2.2;
}  // namespace color_constants

// The process-wide table that linearises 8-bit samples: entry i is (i / 255)^gamma.
// Null until made, or when its allocation failed.
const double* LinearRGB_Float_From_GammaRGB_UInt8();
// The gamma the table was made for (0 when there is none).
double linearRGBTableGamma();
// How many times a table has been built so far; lets callers see that a repeated
// request for the same gamma reuses the table.
std::uint64_t linearRGBTableBuildCount();

// Makes the table ready for `gamma`, clamped to [1, 3]; keeps the table when it was
// already made for the clamped gamma. False when no table could be allocated.
bool MakeLinearRGBTable(double gamma);

// The forward chain is defined here so that the spectrum, which converts
// thousands of colours per icon, can have it inlined.
inline XYZColor XYZ_From_LinearRGB(RGBColor c) {
    return {0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b,
            0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b,
            0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b, c.alpha};
}

// L* of a luminance Y.
inline double Lightness_From_Y(double y) {
    using namespace color_constants;
    return y > kEpsilon ? 116 * std::cbrt(y) - 16 : kKappa * y;
}

// L*u*v* of a colour whose L* (Lightness_From_Y of its Y) is known already.
inline LuvColor Luv_From_XYZ(XYZColor c, double l) {
    using namespace color_constants;
    // Black is the only colour that reaches here with d = 0; it stays at the origin.
    if (c.x == 0 && c.y == 0 && c.z == 0) return {0, 0, 0, c.alpha};
    const double d = c.x + 15 * c.y + 3 * c.z;
    const double uPrime = 4 * c.x / d;
    const double vPrime = 9 * c.y / d;
    return {l, 13 * l * (uPrime - kUnPrime), 13 * l * (vPrime - kVnPrime), c.alpha};
}

inline LuvColor Luv_From_XYZ(XYZColor c) { return Luv_From_XYZ(c, Lightness_From_Y(c.y)); }

LChColor LCh_From_Luv(LuvColor luv);
XYZColor XYZ_From_Luv(LuvColor luv);
// Each channel is clamped to [0, 1] on its own so that out-of-gamut colours stay displayable.
RGBColor LinearRGB_From_XYZ(XYZColor xyz);
void GammaRGB_From_LinearRGB(RGBColor& rgb, double gamma);

// `value` moved by whole widths of [min(a, b), max(a, b)) until it lies in that
// half-open range; `a` when a == b.
double WrapIntoRange(double value, double a, double b);
// Distance in the u*v* plane; L* and alpha are ignored.
double UVDistance(LuvColor a, LuvColor b);

// What the forward chain yields for one 8-bit sample.
struct AnalysedSample {
    LuvColor luv;
    double lightness = 0;  // L* / 100
    double chroma = 0;     // C* / 100
    double hue = 0;        // degrees in [0, 360)
};

// The forward chain from an 8-bit (r, g, b, a) sample. The table must be ready
// (MakeLinearRGBTable); false, with nothing written, when it is not.
bool AnalyseSample(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, AnalysedSample& out);

// The same chain without the hue (left at 0): the hue's arc tangent is the
// dearest step, and a colour that turns out gray never needs it.
bool AnalyseSampleWithoutHue(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, AnalysedSample& out);

// Linear R, G, B and alpha of an 8-bit sample, with the table
// (LinearRGB_Float_From_GammaRGB_UInt8, not null) looked up once by the caller.
inline RGBColor LinearRGB_From_Sample(const double* linearTable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                      std::uint8_t a) {
    return {linearTable[r], linearTable[g], linearTable[b], a / 255.0};
}

// Fills `out` from the colour's L*u*v*: the lightness and chroma fractions, no hue.
inline void MeasureSampleWithoutHue(const LuvColor& luv, AnalysedSample& out) {
    out.luv = luv;
    out.lightness = luv.l / 100;
    out.chroma = std::sqrt(luv.u * luv.u + luv.v * luv.v) / 100;
    out.hue = 0;
}

// The hue of an L*u*v* colour in degrees, in [0, 360).
double HueDegrees(LuvColor luv);

// The backward chain: an opaque sRGB display colour for a stored L*u*v* colour.
Color DisplayColorFromLuv(LuvColor luv);

}  // namespace lumo
