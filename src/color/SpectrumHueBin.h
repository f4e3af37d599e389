#pragma once
// The one-degree hue bin of the spectrum that a colour falls into.

#include <cstddef>

#include "color/ColorRecords.h"

namespace lumo {

// The bin by the book: the hue in degrees, wrapped into [0, 360), rounded to the
// nearest whole degree; 359.5 and above wrap round to bin 0.
std::size_t ExactSpectrumHueBin(const LuvColor& luv);

// The same bin, found for most colours without the library's arc tangent: the
// tangent of the colour's angle within its octant is compared with those of the
// edges between bins, and only a colour on an edge but for rounding is decided
// by the exact function.
std::size_t SpectrumHueBin(const LuvColor& luv);

}  // namespace lumo
