/*
 * Converts 8-bit samples to L*u*v* for analysis and L*u*v* back to display colours. The forward
 * path reads its linear values from one shared table, so MakeLinearRGBTable must have succeeded
 * before a sample is analysed; the backward path needs no table. A table pointer stays valid only
 * until a table is built for another gamma, because building releases the previous array.
 */
#include "color/ColorConversions.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <memory>
#include <new>

#include "support/Log.h"

namespace lumo {

using namespace color_constants;

namespace {

struct LinearTable {
    std::unique_ptr<double[]> entries;
    double gamma = 0;
    std::uint64_t builds = 0;
};

LinearTable& linearTable() {
    static LinearTable table;
    return table;
}

}  // namespace

const double* LinearRGB_Float_From_GammaRGB_UInt8() { return linearTable().entries.get(); }

double linearRGBTableGamma() { return linearTable().entries ? linearTable().gamma : 0.0; }

std::uint64_t linearRGBTableBuildCount() { return linearTable().builds; }

bool MakeLinearRGBTable(double gamma) {
    // Clamped before the comparison below, so asking for 5 reuses a table made for 3.
    gamma = std::clamp(gamma, 1.0, 3.0);
    // Icons are analysed on the icon queue's workers, which all ask for the table.
    static std::mutex building;
    std::lock_guard lock(building);
    LinearTable& table = linearTable();
    if (table.entries && table.gamma == gamma) return true;
    // Released before allocating, so after a failure the accessors report no table and a gamma of
    // 0.
    table.entries.reset();
    table.entries.reset(new (std::nothrow) double[256]);
    if (!table.entries) {
        logMessage("Can't get memory for LinearRGB_Float_From_GammaRGB_UInt8 lookup table!");
        return false;
    }
    for (int i = 0; i < 256; ++i) table.entries[i] = std::pow(i / 255.0, gamma);
    table.gamma = gamma;
    ++table.builds;
    return true;
}

LChColor LCh_From_Luv(LuvColor c) { return {c.l, std::sqrt(c.u * c.u + c.v * c.v), std::atan2(c.v, c.u), c.alpha}; }

XYZColor XYZ_From_Luv(LuvColor c) {
    // Also keeps the divisions by 13 * l below away from zero.
    if (c.l <= 0) return {0, 0, 0, c.alpha};
    const double uPrime = c.u / (13 * c.l) + kUnPrime;
    const double vPrime = c.v / (13 * c.l) + kVnPrime;
    // The two branches meet at L* = 8, where both give about 0.00886; L* = 50 takes the cube and
    // gives about 0.184.
    const double y = c.l > kInverseLightnessThreshold ? std::pow((c.l + 16) / 116, 3) : c.l / kKappa;
    const double x = y * 9 * uPrime / (4 * vPrime);
    const double z = y * (12 - 3 * uPrime - 20 * vPrime) / (4 * vPrime);
    return {std::max(x, 0.0), y, std::max(z, 0.0), c.alpha};
}

RGBColor LinearRGB_From_XYZ(XYZColor c) {
    auto clamp01 = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    return {clamp01(3.2404542 * c.x - 1.5371385 * c.y - 0.4985314 * c.z),
            clamp01(-0.9692660 * c.x + 1.8760108 * c.y + 0.0415560 * c.z),
            clamp01(0.0556434 * c.x - 0.2040259 * c.y + 1.0572252 * c.z), c.alpha};
}

void GammaRGB_From_LinearRGB(RGBColor& c, double gamma) {
    // Channels must not be negative, as a fractional power of a negative number is NaN;
    // LinearRGB_From_XYZ has clamped them for DisplayColorFromLuv. Alpha is not touched.
    c.r = std::pow(c.r, 1 / gamma);
    c.g = std::pow(c.g, 1 / gamma);
    c.b = std::pow(c.b, 1 / gamma);
}

// In [0, 360), -90 becomes 270 and 360 becomes 0. A far value such as 400000 goes straight to 40
// through fmod, which keeps the sign of its input, so a far negative one may still need a single
// step up.
double WrapIntoRange(double value, double a, double b) {
    if (a == b) return a;
    const double lo = std::min(a, b), hi = std::max(a, b), width = hi - lo;
    if (!std::isfinite(value)) return value;  // no number of widths would bring it in
    // Far-off values are first brought near with fmod so that the stepping below
    // cannot run for ever once a step no longer changes the value.
    if (std::fabs(value - lo) > 1024 * width) value = lo + std::fmod(value - lo, width);
    while (value < lo) value += width;
    while (value >= hi) value -= width;
    return value;
}

double UVDistance(LuvColor a, LuvColor b) { return std::hypot(b.u - a.u, b.v - a.v); }

// atan2 yields -180 to 180 degrees, so the lower half of the circle is what gets wrapped.
double HueDegrees(LuvColor luv) { return WrapIntoRange(LCh_From_Luv(luv).h * kDegreesPerRadian, 0, 360); }

bool AnalyseSampleWithoutHue(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, AnalysedSample& out) {
    const double* table = LinearRGB_Float_From_GammaRGB_UInt8();
    if (!table) return false;
    MeasureSampleWithoutHue(Luv_From_XYZ(XYZ_From_LinearRGB(LinearRGB_From_Sample(table, r, g, b, a))), out);
    return true;
}

bool AnalyseSample(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, AnalysedSample& out) {
    if (!AnalyseSampleWithoutHue(r, g, b, a, out)) return false;
    out.hue = HueDegrees(out.luv);
    return true;
}

Color DisplayColorFromLuv(LuvColor luv) {
    RGBColor rgb = LinearRGB_From_XYZ(XYZ_From_Luv(luv));
    // Undoes the forward curve only if the table was made for this same gamma.
    GammaRGB_From_LinearRGB(rgb, kAnalysisGamma);
    return {rgb.r, rgb.g, rgb.b, 1.0};
}

}  // namespace lumo
