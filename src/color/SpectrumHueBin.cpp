#include "color/SpectrumHueBin.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "color/ColorConversions.h"

namespace lumo {

namespace {

constexpr double kPi = 3.141592653589793;
// Half a degree past each whole degree up to 44.5: the edges between bins, as the
// tangent of the angle from the nearer axis (the octant's own angle, 0 to 45 degrees).
constexpr int kEdges = 45;
// A tangent this close to an edge is left to the exact function, whose own
// rounding (a unit in the last place here and there) could put it either side.
constexpr double kEdgeMargin = 1e-10;
// Narrower than the gap between two edges (0.0175 at the least), so that a step
// holds one edge at the most.
constexpr int kGuessSteps = 256;

struct EdgeTable {
    std::array<double, kEdges + 1> tangent{};  // the last one past every tangent
    // For a tangent t in [i / kGuessSteps, (i + 1) / kGuessSteps): how many edges lie below i / kGuessSteps.
    std::array<std::uint8_t, kGuessSteps + 1> edgesBelow{};
    // The bin from the rounded octant angle: offset + sign * angle, by octant (see SpectrumHueBin).
    std::array<int, 8> offset{0, 90, 180, 90, 360, 270, 180, 270};
    std::array<int, 8> sign{1, -1, -1, 1, -1, 1, 1, -1};

    EdgeTable() {
        for (int n = 0; n < kEdges; ++n) tangent[n] = std::tan((n + 0.5) * kPi / 180);
        tangent[kEdges] = INFINITY;
        int below = 0;
        for (int i = 0; i <= kGuessSteps; ++i) {
            while (below < kEdges && tangent[below] < double(i) / kGuessSteps) ++below;
            edgesBelow[i] = static_cast<std::uint8_t>(below);
        }
    }
};

const EdgeTable& edges() {
    static const EdgeTable table;
    return table;
}

std::size_t binOfWrappedHue(double hue) {
    const auto k = static_cast<std::int64_t>(std::floor(hue + 0.5));
    return k > 359 || k < 0 ? 0 : static_cast<std::size_t>(k);
}

}  // namespace

std::size_t ExactSpectrumHueBin(const LuvColor& luv) { return binOfWrappedHue(HueDegrees(luv)); }

std::size_t SpectrumHueBin(const LuvColor& luv) {
    const double au = std::fabs(luv.u), av = std::fabs(luv.v);
    const bool steep = av > au;
    const double big = steep ? av : au, small = steep ? au : av;
    if (!(big > 0) || !std::isfinite(big)) return ExactSpectrumHueBin(luv);
    const double t = small / big;  // the tangent of the octant's angle, in [0, 1]
    const EdgeTable& table = edges();
    int below = table.edgesBelow[static_cast<int>(t * kGuessSteps)];
    below += table.tangent[below] < t;
    if ((below > 0 && t - table.tangent[below - 1] < kEdgeMargin) || table.tangent[below] - t < kEdgeMargin)
        return ExactSpectrumHueBin(luv);
    // `below` is the octant's angle rounded to a whole degree. The octant, with the
    // angle measured from the u axis in the quadrant (90 less it when steep), then
    // the quadrant (180 less it in the west, 180 more in the south-west, 360 less
    // in the south), gives the bin.
    const int octant = int(steep) | int(luv.u < 0) << 1 | int(luv.v < 0) << 2;
    const int bin = table.offset[octant] + table.sign[octant] * below;
    return static_cast<std::size_t>(bin >= 360 ? bin - 360 : bin);
}

}  // namespace lumo
