#pragma once
// Where each value of `cursorHotSpotLocation` puts the hot spot on the main
// screen: the four corners (4 x 4 points) and the four edges (1 point thick,
// leaving 28 points free at each end). Place 0 is none; every value outside
// 1...7 is the top edge.

#include <cstdint>
#include <optional>

#include "support/Geometry.h"

namespace lumo {

inline constexpr double kHotSpotCornerSide = 4;
inline constexpr double kHotSpotEdgeThickness = 1;
inline constexpr double kHotSpotEdgeInset = 28;

// The rectangle of `place` on a screen of frame `screen` (origin bottom left, y up);
// none for place 0.
std::optional<Rect> hotSpotRect(std::int64_t place, const Rect& screen);

}  // namespace lumo
