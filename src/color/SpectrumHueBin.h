#pragma once
// The one-degree hue bin of the spectrum that a colour falls into.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "color/ColorRecords.h"

namespace lumo {

// The bin by the book: the hue in degrees, wrapped into [0, 360), rounded to the
// nearest whole degree; 359.5 and above wrap round to bin 0.
std::size_t ExactSpectrumHueBin(const LuvColor& luv);

// The tangents of the edges between bins, for SpectrumHueBin below.
struct SpectrumEdgeTable {
    // Half a degree past each whole degree up to 44.5: the edges between bins, as the
    // tangent of the angle from the nearer axis (the octant's own angle, 0 to 45 degrees).
    static constexpr int kEdges = 45;
    // A tangent this close to an edge is left to the exact function, whose own
    // rounding (a unit in the last place here and there) could put it either side.
    static constexpr double kEdgeMargin = 1e-10;
    // Narrower than the gap between two edges (0.0175 at the least), so that a step
    // holds one edge at the most.
    static constexpr int kGuessSteps = 256;

    std::array<double, kEdges + 1> tangent{};  // the last one past every tangent
    // For a tangent t in [i / kGuessSteps, (i + 1) / kGuessSteps): how many edges lie below i / kGuessSteps.
    std::array<std::uint8_t, kGuessSteps + 1> edgesBelow{};
    // The bin from the rounded octant angle: offset + sign * angle, by octant (see SpectrumHueBin).
    std::array<int, 8> offset{0, 90, 180, 90, 360, 270, 180, 270};
    std::array<int, 8> sign{1, -1, -1, 1, -1, 1, 1, -1};

    SpectrumEdgeTable();
    static const SpectrumEdgeTable& shared() {
        static const SpectrumEdgeTable table;
        return table;
    }
};

// The same bin as ExactSpectrumHueBin, found for most colours without the
// library's arc tangent: the tangent of the colour's angle within its octant is
// compared with those of the edges between bins, and only a colour on an edge but
// for rounding is decided by the exact function. Always inline: the spectrum asks
// it for thousands of colours per icon, and GCC kept it out of line there.
[[gnu::always_inline]] inline std::size_t SpectrumHueBin(const LuvColor& luv) {
    using Table = SpectrumEdgeTable;
    const double au = std::fabs(luv.u), av = std::fabs(luv.v);
    const bool steep = av > au;
    const double big = steep ? av : au, small = steep ? au : av;
    if (!(big > 0) || !std::isfinite(big)) return ExactSpectrumHueBin(luv);
    const double t = small / big;  // the tangent of the octant's angle, in [0, 1]
    const Table& table = Table::shared();
    int below = table.edgesBelow[static_cast<int>(t * Table::kGuessSteps)];
    below += table.tangent[below] < t;
    if ((below > 0 && t - table.tangent[below - 1] < Table::kEdgeMargin) || table.tangent[below] - t < Table::kEdgeMargin)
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
