#pragma once
// The parameters of an icon's colour analysis, filled from the preferences by
// the catalog and kept per application record. Passed by value.

#include <cstdint>

namespace lumo {

struct ColorSortParams {
    std::uint64_t iconSize = 128;     // maximumIconSize (capped at 128 by the icon loader)
    float colorFraction = 0.0f;       // colorSortGrayThreshold
    bool sortGrayBySecColor = false;  // colorSortGraysBySecondaryColor
    float wrapHue = 0.0f;             // colorSortWrapHue, degrees
    float colorfulness = 0.0f;        // colorSortMinSaturation
    float lightness = 0.0f;           // colorSortMinLuminosity

    bool operator==(const ColorSortParams&) const = default;
};

}  // namespace lumo
