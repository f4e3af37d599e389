/*
 * Turns an icon into a number to sort by and a list of its colours. Analysis reads the pixels into
 * colour records; the pick then chooses a primary, a secondary and a grey record among them and
 * sets the sort value. New parameters repeat only the stages they affect. The pick keeps bare
 * indexes into the records, and the colour list is built from them on first read, so the records
 * must not be replaced while a pick that is still wanted is pending.
 */
#include "color/AppColorState.h"

#include <algorithm>
#include <cmath>

#include "color/BitmapImageRep.h"
#include "color/ColorConversions.h"
#include "color/DominantColors.h"
#include "support/Log.h"

namespace lumo {

namespace {

// NaN never equals anything, so a NaN parameter always counts as changed.
bool differs(float a, float b) { return !(a == b); }

// Both values go into the analysis itself, so a change means reading the pixels again.
bool colorsNeedAnalysis(const ColorSortParams& stored, const ColorSortParams& p) {
    return differs(p.colorfulness, stored.colorfulness) || differs(p.lightness, stored.lightness);
}

// These only steer the choice among records already found, so the pick alone is repeated.
bool colorsNeedPick(const ColorSortParams& stored, const ColorSortParams& p) {
    return differs(p.colorFraction, stored.colorFraction) || differs(p.wrapHue, stored.wrapHue) ||
           p.sortGrayBySecColor != stored.sortGrayBySecColor;
}

// Lightest first: 0 for white up to `span` for black; a negative lightness sorts as black.
double grayPosition(double lightness, double base) {
    // With base 1.0, lightness 1 gives 1.0, 0.25 gives 1.375 and 0 gives 1.5; lightness above 1
    // counts as 1.
    return lightness < 0 ? base + 0.5 : base + 0.5 * (1 - std::min(1.0, lightness));
}

}  // namespace

AppColorState::AppColorState() = default;

void AppColorState::setColorSortParameters(const ColorSortParams& p, const ImageRef& icon,
                                           const std::string& appName) {
    // Stored apart from the comparisons: a new icon size alone triggers neither stage.
    _colorSortParams.iconSize = p.iconSize;
    // Without records, as after a call that had no icon, analysis is due even if the parameters
    // are unchanged.
    const bool analyseAgain = !_hclColors.colors || colorsNeedAnalysis(_colorSortParams, p);
    bool pickAgain = analyseAgain;
    if (analyseAgain) {
        _colorSortParams = p;
    } else if (colorsNeedPick(_colorSortParams, p)) {
        pickAgain = true;
        _colorSortParams.colorFraction = p.colorFraction;
        _colorSortParams.wrapHue = p.wrapHue;
        _colorSortParams.sortGrayBySecColor = p.sortGrayBySecColor;
    }
    const ImageRef heldIcon = icon;  // the caller may replace its icon while we work
    // Also resets the colour count, which analyse() passes on as the number of colours wanted.
    // Otherwise the size of the last result would limit the next one.
    if (analyseAgain || !heldIcon) freeColorSortData();
    if (!heldIcon) return;
    if (analyseAgain) analyse(heldIcon);
    if (pickAgain) pickAndSortColors(appName);
}

// Takes records from an earlier analysis, so no pixels are read and _analysisCount stays as it is.
// Freeing first drops the old pick, which setHCLColors would otherwise build into a list for
// nothing.
void AppColorState::restoreAnalysis(const ColorSortParams& params, HCLColorArray colors, const std::string& appName) {
    _colorSortParams = params;
    freeColorSortData();
    setHCLColors(std::move(colors));
    pickAndSortColors(appName);
}

void AppColorState::analyse(const ImageRef& icon) {
    ++_analysisCount;
    BitmapImageRepRef bitmap = bitmapImageRep(*icon);
    if (!bitmap) {
        setHCLColors({});
        return;
    }
    setHCLColors(createDominantColorsWithCount(*bitmap, static_cast<std::uint64_t>(std::max<std::int64_t>(0, _hclColorCount)),
                                               _colorSortParams.colorfulness, _colorSortParams.lightness,
                                               kColorMergeDistance));
}

void AppColorState::setHCLColors(HCLColorArray colors) {
    // The pending indexes refer to the records held now; after the replacement below they would
    // name different colours.
    makePendingSortedColors();  // a pick made from the colours held until now
    if (colors.failed()) colors = HCLColorArray{};
    _hclColorCount = static_cast<std::int64_t>(colors.count);
    _hclColors = std::move(colors);
}

void AppColorState::freeColorSortData() {
    _hclColors = HCLColorArray{};
    _hclColorCount = kDominantColorCount;
    clearPick();
}

void AppColorState::clearPick() {
    _sortedColors.reset();
    _pendingPick.reset();
    _colorSortValue = kNoColorSortValue;
}

double AppColorState::huePosition(double hueDegrees) const {
    // A NaN wrap hue would make every sort value NaN, which no sort can order.
    const double wrap = std::isnan(_colorSortParams.wrapHue) ? 0.0 : double(_colorSortParams.wrapHue) / 360;
    const double position = hueDegrees / 360;
    // Hues are measured from the wrap hue onwards. With a wrap of 90 degrees, hue 180 gives 0.25
    // and hue 45 gives 1 - 0.25 + 0.125 = 0.875.
    return wrap > position ? 1 - wrap + position : position - wrap;
}

// Colourful icons get a value from 0 to 1 by hue, and grey ones follow from 1 to 2, given hues and
// a wrap hue within 0 to 360 degrees.
void AppColorState::pickAndSortColors(const std::string& appName) {
    if (_hclColorCount <= 0 || !_hclColors.colors) {
        logFormat("No colors passed to pick & sort method for app: %s", appName.c_str());
        clearPick();
        return;
    }
    std::uint64_t gray = kNoColorIndex, primary = kNoColorIndex;
    double bestScore = 0.0;
    std::uint32_t colorfulWeight = 0, totalWeight = 0;  // 32-bit sums, as the key was always formed
    const double colorfulness = _colorSortParams.colorfulness;
    for (std::uint64_t k = 0; k < static_cast<std::uint64_t>(_hclColorCount); ++k) {
        const HCLColor& record = _hclColors.colors[k];
        // A chroma equal to the threshold counts as colourful. The first grey record is the one
        // kept; later ones only add to the total.
        if (colorfulness > record.chroma) {
            if (gray == kNoColorIndex) gray = k;
        } else {
            colorfulWeight += static_cast<std::uint32_t>(record.count);
            const double score = HCLColorWeight(record);
            // On equal scores the earlier record stays, and a score of 0 never makes a primary.
            if (score > bestScore) primary = k, bestScore = score;
        }
        totalWeight += static_cast<std::uint32_t>(record.count);
    }
    const auto total = static_cast<std::int32_t>(totalWeight);
    // A sum of 2^31 or more is negative as a signed value and leaves here too, so the division
    // below has a positive divisor.
    if (total <= 0) {
        logFormat("Zero pixel quantity for app: %s", appName.c_str());
        clearPick();
        return;
    }
    const double colorfulFraction = double(static_cast<std::int32_t>(colorfulWeight)) / double(total);
    // With a colorFraction of 0.25, 300 colourful pixels out of 1000 give 0.3 and the icon sorts
    // by hue; exactly 250 would not be enough.
    if (primary != kNoColorIndex && colorfulFraction > double(_colorSortParams.colorFraction)) {
        _colorSortValue = huePosition(_hclColors.colors[primary].hue);
        pick(primary, primary, gray);
    } else if (gray == kNoColorIndex) {
        clearPick();
    } else if (!_colorSortParams.sortGrayBySecColor) {
        _colorSortValue = grayPosition(_hclColors.colors[gray].lightness, 1.0);
        pick(gray, gray, gray);
    } else if (primary == kNoColorIndex) {
        // Base 1.5 puts greys without any secondary colour behind those placed by one.
        _colorSortValue = grayPosition(_hclColors.colors[gray].lightness, 1.5);
        pick(gray, gray, gray);
    } else {
        // Halving keeps the value within 1.0 to 1.5: a hue position of 0.875 gives 1.4375.
        _colorSortValue = 1.0 + 0.5 * huePosition(_hclColors.colors[primary].hue);
        pick(gray, primary, gray);
    }
}

std::uint32_t AppColorState::PickedIndexes::narrow(std::uint64_t index) {
    return index >= kNoPick ? kNoPick : static_cast<std::uint32_t>(index);
}

std::uint64_t AppColorState::PickedIndexes::widen(std::uint32_t index) {
    return index == kNoPick ? kNoColorIndex : index;
}

// Only the indexes are stored. The sort value is set by the caller, so sorting never needs the
// colour list built.
void AppColorState::pick(std::uint64_t primary, std::uint64_t secondary, std::uint64_t gray) {
    _sortedColors.reset();
    _pendingPick = PickedIndexes{PickedIndexes::narrow(primary), PickedIndexes::narrow(secondary),
                                 PickedIndexes::narrow(gray)};
}

// A const read can change the object here, so threads that share one need a lock of their own even
// for reading.
void AppColorState::makePendingSortedColors() const {
    if (!_pendingPick) return;
    const PickedIndexes picked = *_pendingPick;
    _sortedColors = std::make_unique<std::vector<Value>>(colorArrayForPrimaryIndex(
        PickedIndexes::widen(picked.primary), PickedIndexes::widen(picked.secondary), PickedIndexes::widen(picked.gray)));
    _pendingPick.reset();
}

// The reference lasts only until the next pick, reset or setSortedColors replaces the list.
const std::vector<Value>& AppColorState::sortedColors() const {
    static const std::vector<Value> none;
    makePendingSortedColors();
    return _sortedColors ? *_sortedColors : none;
}

void AppColorState::setSortedColors(std::vector<Value> colors) {
    // A pick left pending would overwrite the given list at the next read.
    _pendingPick.reset();
    _sortedColors = colors.empty() ? nullptr : std::make_unique<std::vector<Value>>(std::move(colors));
}

Value AppColorState::colorEntry(std::uint64_t index) const {
    const HCLColor& record = _hclColors.colors[index];
    return Value::dictionary({{"color", archiveColor(DisplayColorFromLuv(record.luv))},
                              {"count", Value(static_cast<std::int64_t>(record.count))}});
}

std::vector<Value> AppColorState::colorArrayForPrimaryIndex(std::uint64_t p, std::uint64_t s, std::uint64_t g) const {
    if (_hclColorCount < 1 || !_hclColors.colors) return {};
    const auto count = static_cast<std::uint64_t>(_hclColorCount);
    std::vector<Value> colors;
    // The two leading entries plus every record except the secondary make count + 1.
    colors.reserve(count + 1);
    // An index that names no record contributes nothing rather than reading past the records.
    if (p < count) colors.push_back(colorEntry(p));
    if (s < count) colors.push_back(colorEntry(s));
    // The primary is not skipped, so it appears twice when it differs from the secondary. Other
    // records go in at position 2, which reverses their order, and the grey stays last. Four
    // records with primary and secondary 1 and grey 0 give 1, 1, 3, 2, 0.
    for (std::uint64_t k = 0; k < count; ++k) {
        if (k == s) continue;
        if (k == g)
            colors.push_back(colorEntry(k));
        else
            colors.insert(colors.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(colors.size())), colorEntry(k));
    }
    return colors;
}

// Compares instead of subtracting: a difference such as 0.875 - 0.25 would be cut to 0 as an int.
int CompareAppsByColor(const AppColorState& a, const AppColorState& b) {
    if (a.colorSortValue() < b.colorSortValue()) return -1;
    if (b.colorSortValue() < a.colorSortValue()) return 1;
    return 0;
}

}  // namespace lumo
