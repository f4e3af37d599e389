#pragma once
// The one-degree hue bin of the spectrum that a colour falls into.

#include <cstddef>

#include "color/ColorRecords.h"

namespace lumo {

// The bin by the book: the hue in degrees, wrapped into [0, 360), rounded to the
// nearest whole degree; 359.5 and above wrap round to bin 0.
std::size_t ExactSpectrumHueBin(const LuvColor& luv);

// The same bin, found for most colours without the library's arc tangent: a short
// series gives the hue to well under a millionth of a degree, and only a hue that
// close to the edge between two bins is decided by the exact function.
std::size_t SpectrumHueBin(const LuvColor& luv);

}  // namespace lumo
