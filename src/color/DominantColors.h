#pragma once
// The few colours that dominate an icon: every distinct colour is sorted into a
// spectrum of 360 one-degree hue bins plus one gray bin, then neighbouring bins
// are merged greedily and the light-weights dropped.

#include <cstdint>

#include "color/BitmapImageRep.h"
#include "color/HCLColor.h"

namespace lumo {

inline constexpr std::uint64_t kSpectrumBinCount = 361;
inline constexpr std::size_t kGrayBin = 360;

// The 361 bins of the bitmap (count 361), or a failed result.
HCLColorArray createColorSpectrum(const BitmapImageRep& bitmap);

// At most `count` dominant colours, heaviest first. `minSaturation` (on the C*/100
// scale) decides which colours count as gray when merging; colours closer than
// `deltaE` in u*v* merge. `minLuminosity` is accepted for the callers' sake but
// decides nothing yet: no rule for dark colours has been settled.
HCLColorArray createDominantColorsWithCount(const BitmapImageRep& bitmap, std::uint64_t count,
                                            double minSaturation, double minLuminosity, double deltaE);

}  // namespace lumo
