#pragma once
// The colour state of one application: its dominant colours, the colour sort
// value derived from them and the display colours. The application record owns
// one and announces the changes; everything else about colour lives here.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/ColorSortParams.h"
#include "color/HCLColor.h"
#include "support/Image.h"
#include "support/Value.h"

namespace lumo {

inline constexpr std::int64_t kDominantColorCount = 6;
inline constexpr double kNoColorSortValue = 10.0;
inline constexpr double kColorMergeDistance = 50.0;
// An index that names no record.
inline constexpr std::uint64_t kNoColorIndex = std::numeric_limits<std::uint64_t>::max();

class AppColorState {
public:
    AppColorState();

    // Analyses `icon` again when the colours are missing or colorfulness or lightness
    // changed, picks again when any colour parameter changed, and otherwise only keeps
    // the icon size. `appName` names the application in log messages.
    void setColorSortParameters(const ColorSortParams& params, const ImageRef& icon, const std::string& appName);
    // Takes `colors`, the result of an earlier analysis with `params` (kept by the icon
    // cache), as if the analysis had just run, and picks from them.
    void restoreAnalysis(const ColorSortParams& params, HCLColorArray colors, const std::string& appName);
    // Drops every colour result; the next analysis asks for six colours.
    void freeColorSortData();
    // Derives the sort value and the display colours from the held colours.
    void pickAndSortColors(const std::string& appName);
    // Display colours: p, s, the others (but s and g) from the last index down, g last.
    // Empty when no colours are held.
    std::vector<Value> colorArrayForPrimaryIndex(std::uint64_t primary, std::uint64_t secondary,
                                                 std::uint64_t gray) const;

    // Takes an analysis result as the held colours; a failed one holds none.
    void setHCLColors(HCLColorArray colors);
    const HCLColor* hclColors() const { return _hclColors.colors.get(); }
    std::int64_t hclColorCount() const { return _hclColorCount; }

    // Made from the held colours on first use after a pick: every record is picked,
    // few are ever asked for their display colours, and a list of dictionaries per
    // record weighs more than its colours.
    const std::vector<Value>& sortedColors() const;
    void setSortedColors(std::vector<Value> colors);
    double colorSortValue() const { return _colorSortValue; }
    const ColorSortParams& colorSortParams() const { return _colorSortParams; }
    // How many analyses ran; lets callers see when a call only picked again.
    std::uint64_t analysisCount() const { return _analysisCount; }

    // The picture of the analysis (ring of the first display colour, pie of the
    // others), or `icon` itself when there is nothing to show.
    ImageRef spectrumIcon(const ImageRef& icon) const;

private:
    void analyse(const ImageRef& icon);
    double huePosition(double hueDegrees) const;
    Value colorEntry(std::uint64_t index) const;
    void clearPick();
    void pick(std::uint64_t primary, std::uint64_t secondary, std::uint64_t gray);
    void makePendingSortedColors() const;

    // Every record holds a colour state, and few are ever asked for display colours:
    // the picked indexes are kept narrow, and the list made from them only once asked.
    struct PickedIndexes {
        std::uint32_t primary, secondary, gray;  // kNoPick for kNoColorIndex
        static constexpr std::uint32_t kNoPick = std::numeric_limits<std::uint32_t>::max();
        static std::uint32_t narrow(std::uint64_t index);
        static std::uint64_t widen(std::uint32_t index);
    };

    ColorSortParams _colorSortParams;
    HCLColorArray _hclColors;
    std::int64_t _hclColorCount = kDominantColorCount;
    mutable std::unique_ptr<std::vector<Value>> _sortedColors;  // null: none made
    mutable std::optional<PickedIndexes> _pendingPick;  // display colours not made yet
    double _colorSortValue = kNoColorSortValue;
    std::uint64_t _analysisCount = 0;
};

// Ascending colour sort value: -1 when a sorts first, 1 when b does, 0 when equal.
int CompareAppsByColor(const AppColorState& a, const AppColorState& b);

}  // namespace lumo
