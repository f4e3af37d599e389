/*
 * Rounds hues to bins and precomputes the edge tangents with which SpectrumHueBin avoids most arc
 * tangents.
 */
#include "color/SpectrumHueBin.h"

#include "color/ColorConversions.h"

namespace lumo {

namespace {

constexpr double kPi = 3.141592653589793;

std::size_t binOfWrappedHue(double hue) {
    const auto k = static_cast<std::int64_t>(std::floor(hue + 0.5));
    return k > 359 || k < 0 ? 0 : static_cast<std::size_t>(k);
}

}  // namespace

SpectrumEdgeTable::SpectrumEdgeTable() {
    for (int n = 0; n < kEdges; ++n) tangent[n] = std::tan((n + 0.5) * kPi / 180);
    // Stops the search at t = 1: all 45 edges lie below, and the comparison with infinity leaves
    // the angle at 45.
    tangent[kEdges] = INFINITY;
    int below = 0;
    for (int i = 0; i <= kGuessSteps; ++i) {
        while (below < kEdges && tangent[below] < double(i) / kGuessSteps) ++below;
        edgesBelow[i] = static_cast<std::uint8_t>(below);
    }
}

std::size_t ExactSpectrumHueBin(const LuvColor& luv) { return binOfWrappedHue(HueDegrees(luv)); }

}  // namespace lumo
