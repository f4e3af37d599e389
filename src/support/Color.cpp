/*
 * Picks black or white to contrast with a colour, and converts colours to and from their archived
 * dictionary.
 */
#include "support/Color.h"

#include <algorithm>
#include <cmath>

namespace lumo {

double Color::brightness() const { return std::max({red, green, blue}); }

Color contrastingColor(const Color& c) { return c.brightness() < 0.73 ? Color::white() : Color::black(); }

Value archiveColor(const Color& c) {
    return Value::dictionary({{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}});
}

bool unarchiveColor(const Value& v, Color& out) {
    if (!v.isDictionary()) return false;
    const char* keys[] = {"red", "green", "blue", "alpha"};
    double parts[4];
    for (int i = 0; i < 4; ++i) {
        const Value& part = v[keys[i]];
        if (!part.isNumber()) return false;
        double d = part.toReal();
        // NaN has to be refused here, as clamping cannot bring it into range.
        if (!std::isfinite(d)) return false;
        parts[i] = std::clamp(d, 0.0, 1.0);
    }
    // Written only after all four parts pass, so a failed read leaves `out` unchanged.
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace lumo
