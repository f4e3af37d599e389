#pragma once
// The status item's pictures, drawn in code: Lumo's icon in black (for a light
// tray) and white (for a dark tray or a highlighted item), and the progress bar
// shown in their place while the catalog scans.

#include <cstdint>

#include "support/Color.h"
#include "support/Image.h"

namespace lumo {

inline constexpr const char* kStatusItemBlackImage = "lumo_status_item_black";
inline constexpr const char* kStatusItemWhiteImage = "lumo_status_item_white";
inline constexpr double kStatusItemImageSide = 16;

// The image resource of that name; null for any other name.
ImageRef statusItemImageNamed(const std::string& name);

// A 16 x 16 picture: a one-point frame just inside (1, 1, 14, 14) holding a bar (2, 2, 12 * step / count, 12)
// that grows from the left, in `color`. Null when count is 0.
ImageRef progressImage(std::int32_t step, std::int32_t count, const Color& color);

}  // namespace lumo
