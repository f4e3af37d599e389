#pragma once
// An RGBA colour in doubles (0..1), with the brightness rules the views share.

#include "support/Value.h"

namespace lumo {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color red_() { return {1, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    Color withAlpha(double a) const { return {red, green, blue, a}; }

    // Perceived brightness (the HSB brightness: the largest component).
    double brightness() const;

    bool operator==(const Color&) const = default;
};

// Opaque white when the colour's brightness is below 0.73, else opaque black.
Color contrastingColor(const Color& c);

// The archived form stored in preferences: {"red", "green", "blue", "alpha"} reals.
Value archiveColor(const Color& c);
// Reads an archived colour; false when `v` is no archived colour.
bool unarchiveColor(const Value& v, Color& out);

}  // namespace lumo
