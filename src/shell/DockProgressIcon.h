#pragma once
// The icon a scan shows in docks: Lumo's blank icon with a white frame in it and
// the frame filled from the left, a step of the scan at a time.

#include <cstdint>

#include "support/Image.h"

namespace lumo {

// Step `step` of `count` over `blank` (of W x H points): the frame is the 1-point
// outline of (W/12, H/12, 5W/6, 5H/6), the bar fills its inside (1 point in) to a
// width of (inner width / count) x step. A missing blank gives the frame and bar
// alone, on 128 x 128. Null when `count` is not positive.
ImageRef dockProgressIcon(std::int64_t step, std::int64_t count, const ImageRef& blank);

}  // namespace lumo
