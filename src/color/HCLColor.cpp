/*
 * Ranks colour records for heaviest-first sorting; two empty records compare as equivalent, so a
 * stable sort keeps their order.
 */
#include "color/HCLColor.h"

namespace lumo {

double HCLColorWeight(const HCLColor& color) {
    return static_cast<double>(color.count) * (color.chroma + 0.5 * color.lightness);
}

bool CompareHCLColorsByWeight(const HCLColor& a, const HCLColor& b) {
    if (a.count == 0 || b.count == 0) return a.count != 0 && b.count == 0;
    return HCLColorWeight(a) > HCLColorWeight(b);
}

}  // namespace lumo
