#include "color/SpectrumHueBin.h"

#include <cmath>
#include <cstdint>

#include "color/ColorConversions.h"

namespace lumo {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTanEighthPi = 0.41421356237309503;
// Hues nearer than this to a bin edge (in degrees) go to the exact function. The
// series below is off by less than 2e-7 degrees; the margin leaves room for the
// rounding of the steps around it.
constexpr double kEdgeMargin = 1e-4;

// atan(r) for |r| <= tan(pi / 8) by its alternating series up to r^17: the first
// term left out, r^19 / 19, is below 3e-9.
double shortArcTangent(double r) {
    const double s = r * r;
    double p = 1.0 / 17;
    p = p * s - 1.0 / 15;
    p = p * s + 1.0 / 13;
    p = p * s - 1.0 / 11;
    p = p * s + 1.0 / 9;
    p = p * s - 1.0 / 7;
    p = p * s + 1.0 / 5;
    p = p * s - 1.0 / 3;
    p = p * s + 1.0;
    return r * p;
}

// atan2(v, u) in degrees, in (-180, 180]; NaN when the exact function must decide.
double approximateHueDegrees(double u, double v) {
    const double au = std::fabs(u), av = std::fabs(v);
    const double big = au > av ? au : av, small = au > av ? av : au;
    if (!(big > 0) || !std::isfinite(big)) return NAN;
    const double t = small / big;  // in [0, 1]
    const bool reduce = t > kTanEighthPi;
    const double r = reduce ? (t - 1) / (t + 1) : t;
    double angle = (reduce ? kPi / 4 : 0.0) + shortArcTangent(r);
    if (av > au) angle = kPi / 2 - angle;
    if (u < 0) angle = kPi - angle;
    if (v < 0) angle = -angle;
    return angle * color_constants::kDegreesPerRadian;
}

std::size_t binOfWrappedHue(double hue) {
    const auto k = static_cast<std::int64_t>(std::floor(hue + 0.5));
    return k > 359 || k < 0 ? 0 : static_cast<std::size_t>(k);
}

}  // namespace

std::size_t ExactSpectrumHueBin(const LuvColor& luv) { return binOfWrappedHue(HueDegrees(luv)); }

std::size_t SpectrumHueBin(const LuvColor& luv) {
    double hue = approximateHueDegrees(luv.u, luv.v);
    if (std::isnan(hue)) return ExactSpectrumHueBin(luv);
    if (hue < 0) hue += 360;
    const double shifted = hue + 0.5;
    const double fraction = shifted - std::floor(shifted);
    if (fraction < kEdgeMargin || fraction > 1 - kEdgeMargin) return ExactSpectrumHueBin(luv);
    return binOfWrappedHue(hue);
}

}  // namespace lumo
