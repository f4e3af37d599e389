#pragma once
// One dominant colour (or one bin of the colour spectrum) of an icon, and the
// caller-owned array that the analysis returns.

#include <cstdint>
#include <memory>

#include "color/ColorHistogram.h"
#include "color/ColorRecords.h"

namespace lumo {

// A record whose count is 0 is empty, and an empty record has all fields 0.
struct HCLColor {
    LuvColor luv;             // count-weighted mean colour; alpha 1.0 once filled
    std::uint64_t count = 0;  // weighted pixel count, in colour-table units
    double hue = 0;           // degrees in [0, 360)
    double chroma = 0;        // C* / 100
    double lightness = 0;     // L* / 100
};

// The result of the analysis; count 0 and no records when it failed.
struct HCLColorArray {
    std::uint64_t count = 0;
    std::unique_ptr<HCLColor[], FreeDeleter> colors;

    bool failed() const { return count == 0 || !colors; }
};

// count x (chroma + 0.5 x lightness): how strongly a colour speaks for its icon.
double HCLColorWeight(const HCLColor& color);

// Strict ordering for sorting: heavier first, every empty record after every
// record that has a count.
bool CompareHCLColorsByWeight(const HCLColor& a, const HCLColor& b);

}  // namespace lumo
