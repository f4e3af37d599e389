/*
 * Turns a stored place number into a rectangle measured from the sides of the given frame, which
 * need not start at zero. The numbers run counterclockwise from the top left corner.
 */
#include "shell/HotSpotPlaces.h"

namespace lumo {

std::optional<Rect> hotSpotRect(std::int64_t place, const Rect& f) {
    constexpr double c = kHotSpotCornerSide, t = kHotSpotEdgeThickness, inset = kHotSpotEdgeInset;
    const double left = f.minX(), bottom = f.minY(), right = f.maxX(), top = f.maxY();
    switch (place) {
    case 0: return std::nullopt;
    case 1: return Rect{left, top - c, c, c};
    case 2: return Rect{left, bottom + inset, t, f.height() - 2 * inset};
    case 3: return Rect{left, bottom, c, c};
    case 4: return Rect{left + inset, bottom, f.width() - 2 * inset, t};
    case 5: return Rect{right - c, bottom, c, c};
    case 6: return Rect{right - t, bottom + inset, t, f.height() - 2 * inset};
    case 7: return Rect{right - c, top - c, c, c};
    // A 1920 x 1080 frame at the origin gives x 28, y 1079, width 1864, height 1.
    default: return Rect{left + inset, top - t, f.width() - 2 * inset, t};
    }
}

}  // namespace lumo
