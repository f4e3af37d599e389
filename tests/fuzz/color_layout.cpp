// A bitmap of any layout and bytes: a layout the bytes can hold goes through the
// whole colour analysis (histogram, colour table, spectrum, dominant colours),
// one that cannot is refused.

#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "color/BitmapImageRep.h"
#include "color/ColorHistogram.h"
#include "color/DominantColors.h"

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    BitmapLayout layout;
    // Small numbers most of the time, any 64-bit number now and then.
    auto dimension = [&in]() -> std::int64_t {
        const std::uint8_t kind = in.byte();
        if (kind & 0x80) return static_cast<std::int64_t>(in.number(8));
        return kind & 0x3F;
    };
    layout.pixelsWide = dimension();
    layout.pixelsHigh = dimension();
    layout.bitsPerSample = dimension();
    layout.samplesPerPixel = dimension();
    layout.bytesPerRow = dimension();
    layout.bitsPerPixel = dimension();
    const std::uint8_t flags = in.byte();
    layout.isOpaque = flags & 1;
    layout.hasAlpha = flags & 2;
    layout.isPlanar = flags & 4;
    layout.bitmapFormat = (flags >> 3) & 3;
    layout.colorSpaceModel = static_cast<ColorSpaceModel>(static_cast<int>(in.byte() % 6) - 1);
    const std::string pixels = in.rest();
    BitmapImageRepRef rep = BitmapImageRep::withLayout(layout, std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
    if (!rep) return 0;
    std::int64_t count = 0;
    (void)ComputeColorHash(*rep, count);
    (void)ComputeColorTable(rep.get(), &count);
    (void)createColorSpectrum(*rep);
    (void)createDominantColorsWithCount(*rep, 5, 0.1, 0.1, 10);
    return 0;
}
