#include "color/DominantColors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "color/ColorConversions.h"
#include "color/SpectrumHueBin.h"
#include "support/Log.h"

namespace lumo {

namespace {

constexpr double kPruneFraction = 0.005;

// Generous for dark colours, close to zero (and below it) for light ones.
double grayThreshold(double lightness) { return lightness < 0 ? 1.0 : 0.01 / (lightness + 0.01) - 0.01; }

void setPolarFields(HCLColor& bin) {
    const LChColor lch = LCh_From_Luv(bin.luv);
    bin.hue = WrapIntoRange(lch.h * color_constants::kDegreesPerRadian, 0, 360);
    bin.chroma = lch.c / 100;
    bin.lightness = lch.l / 100;
}

// Folds one colour of weight c into a bin; the weights are single precision, as
// the spectrum has always been built.
void addToBin(HCLColor& bin, const LuvColor& luv, std::uint64_t c, bool gray) {
    const std::uint64_t total = bin.count + c;
    const double wNew = static_cast<float>(c) / static_cast<float>(total);
    const double wOld = static_cast<float>(bin.count) / static_cast<float>(total);
    bin.luv.l = wOld * bin.luv.l + wNew * luv.l;
    if (gray) {
        bin.luv.u = bin.luv.v = 0;
    } else {
        bin.luv.u = wOld * bin.luv.u + wNew * luv.u;
        bin.luv.v = wOld * bin.luv.v + wNew * luv.v;
    }
    bin.luv.alpha = 1.0;
    bin.count = total;
}

// The colours are converted a block at a time, in steps over the whole block
// (the cube roots one after another, then what depends on them), and only then
// folded into their bins in table order: neighbouring colours' conversions overlap
// instead of each waiting for the one before.
void fillSpectrum(HCLColor* bins, const ColorTableEntry* table, std::int64_t colorCount) {
    constexpr std::int64_t kBlock = 128;
    struct Converted {
        XYZColor xyz;
        double lightness;  // L*
        AnalysedSample sample;
        std::uint64_t count;
        std::size_t bin;
    };
    Converted block[kBlock];
    const double* linearTable = LinearRGB_Float_From_GammaRGB_UInt8();  // made by the caller
    for (std::int64_t first = 0; first < colorCount; first += kBlock) {
        const std::int64_t end = std::min(colorCount, first + kBlock);
        std::int64_t n = 0;
        for (std::int64_t i = first; i < end; ++i) {
            const ColorTableEntry& entry = table[i];
            if (entry.count == 0) continue;
            Converted& c = block[n++];
            c.xyz = XYZ_From_LinearRGB(LinearRGB_From_Sample(linearTable, entry.r, entry.g, entry.b, entry.a));
            c.count = entry.count;
        }
        for (std::int64_t k = 0; k < n; ++k) block[k].lightness = Lightness_From_Y(block[k].xyz.y);
        for (std::int64_t k = 0; k < n; ++k)
            MeasureSampleWithoutHue(Luv_From_XYZ(block[k].xyz, block[k].lightness), block[k].sample);
        for (std::int64_t k = 0; k < n; ++k) {
            const AnalysedSample& s = block[k].sample;
            block[k].bin = grayThreshold(s.lightness) > s.chroma ? kGrayBin : SpectrumHueBin(s.luv);
        }
        for (std::int64_t k = 0; k < n; ++k)
            addToBin(bins[block[k].bin], block[k].sample.luv, block[k].count, block[k].bin == kGrayBin);
    }
    // An empty bin keeps the zeros it was made with, which are its polar fields too.
    for (std::size_t k = 0; k < kSpectrumBinCount; ++k)
        if (bins[k].count != 0) setPolarFields(bins[k]);
}

void mergeInto(HCLColor& into, HCLColor& from, bool gray) {
    const double total = static_cast<double>(into.count + from.count);
    const double wInto = into.count / total, wFrom = from.count / total;
    into.luv.l = wInto * into.luv.l + wFrom * from.luv.l;
    if (gray) {
        into.luv.u = into.luv.v = 0;
    } else {
        into.luv.u = wInto * into.luv.u + wFrom * from.luv.u;
        into.luv.v = wInto * into.luv.v + wFrom * from.luv.v;
    }
    into.luv.alpha = 1.0;
    into.count += from.count;
    if (gray) {
        into.hue = into.chroma = 0;
        into.lightness = into.luv.l / 100;
    } else {
        setPolarFields(into);
    }
    from = HCLColor{};
}

// Greedy: each record, heaviest first, swallows the later records like it. A
// record's grayness is decided once, before it starts swallowing.
void mergeNeighbours(HCLColor* records, std::size_t n, double minSaturation, double deltaE) {
    for (std::size_t i = 0; i < n; ++i) {
        if (records[i].count == 0) continue;
        const bool iGray = minSaturation > records[i].chroma;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (records[j].count == 0) continue;
            const bool jGray = minSaturation > records[j].chroma;
            if (iGray != jGray) continue;
            if (iGray || deltaE > UVDistance(records[i].luv, records[j].luv)) mergeInto(records[i], records[j], iGray);
        }
    }
}

void pruneLightWeights(HCLColor* records, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < n; ++k) sum += static_cast<std::uint32_t>(records[k].count);
    const auto total = static_cast<std::int32_t>(sum);
    for (std::size_t k = 0; k < n; ++k) {
        if (records[k].count == 0) continue;
        const float share = static_cast<float>(records[k].count) / static_cast<float>(total);
        if (kPruneFraction > static_cast<double>(share)) records[k] = HCLColor{};
    }
}

// Heaviest first, empty records last in the order they stood. Most of the
// spectrum's bins are empty, so they are set aside before the sort, which gives
// the same order as sorting them all.
void sortByWeight(HCLColor* records, std::size_t n) {
    HCLColor* weighed = std::stable_partition(records, records + n, [](const HCLColor& c) { return c.count != 0; });
    std::stable_sort(records, weighed, CompareHCLColorsByWeight);
}

// Sorts the bitmap's colours into `bins` (kSpectrumBinCount of them, all empty).
bool fillSpectrumOf(const BitmapImageRep& bitmap, HCLColor* bins) {
    if (!MakeLinearRGBTable(color_constants::kAnalysisGamma)) return false;
    std::int64_t colorCount = 0;
    const ColorTableEntry* table = ComputeThreadColorTable(bitmap, colorCount);
    if (!table) return false;
    fillSpectrum(bins, table, colorCount);
    return true;
}

}  // namespace

HCLColorArray createColorSpectrum(const BitmapImageRep& bitmap) {
    HCLColorArray spectrum;
    spectrum.colors.reset(static_cast<HCLColor*>(std::calloc(kSpectrumBinCount, sizeof(HCLColor))));
    if (!spectrum.colors) {
        writeStandardError("\nout of memory making color spectrum");
        return {};
    }
    if (!fillSpectrumOf(bitmap, spectrum.colors.get())) return {};
    spectrum.count = kSpectrumBinCount;
    return spectrum;
}

HCLColorArray createDominantColorsWithCount(const BitmapImageRep& bitmap, std::uint64_t count,
                                            double minSaturation, double /*minLuminosity*/, double deltaE) {
    // The bins are worked on and dropped here: a thread keeps its own for the next icon.
    thread_local std::array<HCLColor, kSpectrumBinCount> bins;
    bins.fill(HCLColor{});
    if (!fillSpectrumOf(bitmap, bins.data())) return {};
    HCLColor* records = bins.data();
    const std::size_t binCount = bins.size();
    sortByWeight(records, binCount);
    mergeNeighbours(records, binCount, minSaturation, deltaE);
    pruneLightWeights(records, binCount);
    sortByWeight(records, binCount);

    const std::uint64_t wanted = std::min<std::uint64_t>(count, binCount);
    std::uint64_t found = 0;
    while (found < wanted && records[found].count != 0) ++found;
    if (found == 0) return {};  // nothing weighed anything: no colours, not an empty array
    // Every record keeps its colours for as long as it lives: room for those found only.
    HCLColorArray result;
    result.colors.reset(static_cast<HCLColor*>(std::calloc(found, sizeof(HCLColor))));
    if (!result.colors) return {};
    std::copy(records, records + found, result.colors.get());
    result.count = found;
    return result;
}

}  // namespace lumo
