/*
 * Checks how an icon is reduced to one sort value and a list of display colours.
 * setColorSortParameters() analyses the icon into colour records and then picks primary, secondary
 * and gray among them; stateWith() skips the analysis and feeds hand-made records to the pick, so
 * that its arithmetic can be checked exactly. The resulting value is below 1 for a colourful icon,
 * from 1 to 2 for a gray one and 10 when nothing could be picked. The state remembers its
 * parameters, and several tests depend on which of the two steps a changed parameter runs again.
 */
#include "color/AppColorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ColorFixtures.h"
#include "color/ColorConversions.h"
#include "support/Log.h"

namespace lumo {
namespace {

using test::Rgba;

// The same size as the iconSize in defaults(). An icon filled with one colour therefore gives a
// record of 128 x 128 = 16384 pixels, the count expected below.
constexpr int kSide = 128;
constexpr int kPixels = kSide * kSide;
const Rgba kRed{255, 0, 0}, kMidGray{128, 128, 128}, kBlack{0, 0, 0};

// The preference defaults.
ColorSortParams defaults(bool sortGrayBySecColor = false, float wrapHue = 0) {
    return ColorSortParams{128, 0.05f, sortGrayBySecColor, wrapHue, 0.14f, 0.02f};
}

// A new state for each call, so that no result kept from earlier parameters can stand in for the
// analysis.
double sortValueOf(const ImageRef& icon, const ColorSortParams& params) {
    AppColorState state;
    state.setColorSortParameters(params, icon, "App");
    return state.colorSortValue();
}

// The array takes over a block of its own, so the vector may go away afterwards. The bytes are
// copied as they are, which requires HCLColor to stay plain data.
HCLColorArray records(const std::vector<HCLColor>& colors) {
    HCLColorArray array;
    array.colors.reset(static_cast<HCLColor*>(std::calloc(colors.size(), sizeof(HCLColor))));
    std::memcpy(static_cast<void*>(array.colors.get()), colors.data(), colors.size() * sizeof(HCLColor));
    array.count = colors.size();
    return array;
}

// Lightness is given from 0 to 1 while L* runs from 0 to 100, hence the factor. u* and v* stay 0
// even for a colourful record, so these records suit checks of counts and sort values, not of the
// displayed hue.
HCLColor record(std::uint64_t count, double hue, double chroma, double lightness) {
    return HCLColor{{lightness * 100, 0, 0, 1}, count, hue, chroma, lightness};
}

// Most tests give their records different counts, which makes the count a label telling which
// record stands at which place.
std::vector<std::int64_t> countsOf(const std::vector<Value>& colors) {
    std::vector<std::int64_t> counts;
    for (const Value& entry : colors) counts.push_back(entry["count"].toInteger());
    return counts;
}

// A state holding `colors` with `params` (no icon needed: the pick reads only the records).
AppColorState stateWith(const std::vector<HCLColor>& colors, const ColorSortParams& params) {
    // The order matters. Setting parameters with a null icon keeps the parameters but drops the
    // colours held, so the records have to come after it, and the pick last.
    AppColorState state;
    state.setColorSortParameters(params, nullptr, "App");
    state.setHCLColors(records(colors));
    state.pickAndSortColors("App");
    return state;
}

// The value is the hue's distance from the wrap hue as a fraction of the circle. With a wrap hue
// of 90, red at 12.174 degrees lies (12.174 - 90 + 360) / 360 = 0.7838 along the order.
TEST(ColorSortValue, PureRedSortsByItsHueFromTheWrapHue) {
    const ImageRef red = test::iconImage(kSide, {{kRed, kPixels}});
    const double hue = 12.17439925928581;
    // Tolerance 1e-4 on the hue positions.
    EXPECT_NEAR(hue / 360, sortValueOf(red, defaults()), 1e-4);
    EXPECT_NEAR(0.0338, sortValueOf(red, defaults()), 1e-4);
    EXPECT_NEAR(1 - 0.25 + hue / 360, sortValueOf(red, defaults(false, 90)), 1e-4);
    EXPECT_NEAR(0.7838, sortValueOf(red, defaults(false, 90)), 1e-4);
    // The wrap hue is a float: the nearest float at or below the hue starts the order there.
    float atHue = static_cast<float>(hue);
    // Rounding to float can land just above the hue. Red would then lie just before the start of
    // the order and get a value near 1 instead of 0, so the wrap hue steps down by one float.
    if (double(atHue) > hue) atHue = std::nextafter(atHue, 0.0f);
    const double atWrap = sortValueOf(red, defaults(false, atHue));
    EXPECT_GE(atWrap, 0.0);
    EXPECT_LT(atWrap, 1e-6);
}

// A lone record serves as primary and as secondary too, which is why one record gives two equal
// display entries.
TEST(ColorSortValue, AColourfulIconShowsItsPrimaryColourTwiceFirst) {
    AppColorState state;
    state.setColorSortParameters(defaults(), test::iconImage(kSide, {{kRed, kPixels}}), "Red");
    ASSERT_EQ(1, state.hclColorCount());
    ASSERT_EQ(2u, state.sortedColors().size());
    for (const Value& entry : state.sortedColors()) {
        Color color;
        ASSERT_TRUE(unarchiveColor(entry["color"], color));
        // The backward chain returns red to within 1e-3 per channel.
        EXPECT_NEAR(1.0, color.red, 1e-3);
        EXPECT_NEAR(0.0, color.green, 1e-3);
        EXPECT_NEAR(0.0, color.blue, 1e-3);
        EXPECT_EQ(1.0, color.alpha);
        EXPECT_EQ(16384, entry["count"].toInteger());
    }
}

// By lightness the value is 1 + 0.5 x (1 - lightness), so mid gray gives 1 + 0.5 x 0.46024 =
// 1.23012 and darker grays sort later. When sorting by secondary colour, a gray icon without one
// moves up by a further 0.5, behind the grays that have one.
TEST(ColorSortValue, GrayIconsSortByLightnessOrLast) {
    struct Case {
        const char* name;
        Rgba color;
        bool bySecondaryColor;
        double expected;  // tolerance 5e-5: lightness 0.53976 is known to five digits
    } cases[] = {
        {"mid gray by lightness", kMidGray, false, 1.23012},
        {"mid gray without colour", kMidGray, true, 1.73012},
        {"black by lightness", kBlack, false, 1.5},
        {"black without colour", kBlack, true, 2.0},
    };
    for (const Case& c : cases) {
        AppColorState state;
        state.setColorSortParameters(defaults(c.bySecondaryColor), test::iconImage(kSide, {{c.color, kPixels}}), "Gray");
        EXPECT_NEAR(c.expected, state.colorSortValue(), 5e-5) << c.name;
        EXPECT_EQ(2u, state.sortedColors().size()) << c.name;
    }
}

TEST(ColorSortValue, ColourfulnessMustExceedTheFractionStrictly) {
    // 5 of 100 weighted pixels are colourful: exactly the 5 % of colorFraction, so not colourful.
    const std::vector<HCLColor> fivePercent = {record(95, 0, 0, 0.6), record(5, 90, 0.5, 0.5)};
    // Sorted by lightness, the gray of 0.6 gives 1 + 0.5 x 0.4 = 1.2. Sorted by the secondary
    // colour, its hue counts instead: 90 / 360 = 0.25, halved and added to 1, gives 1.125, within
    // the first half of the gray range.
    AppColorState byLightness = stateWith(fivePercent, defaults(false));
    EXPECT_NEAR(1.0 + 0.5 * 0.4, byLightness.colorSortValue(), 1e-12);
    AppColorState byColour = stateWith(fivePercent, defaults(true));
    EXPECT_NEAR(1.0 + 0.5 * 0.25, byColour.colorSortValue(), 1e-12);
    // Gray ring, the colour on top, then the gray again.
    EXPECT_EQ((std::vector<std::int64_t>{95, 5, 95}), countsOf(byColour.sortedColors()));

    // 6 of 100 exceeds the fraction, so the icon counts as colourful and its value is the plain
    // hue position 90 / 360, although gray covers most of it.
    AppColorState sixPercent = stateWith({record(94, 0, 0, 0.6), record(6, 90, 0.5, 0.5)}, defaults());
    EXPECT_NEAR(0.25, sixPercent.colorSortValue(), 1e-12);
}

// The colourful share is 100 of 100, which does not exceed a fraction of 1.0. The pick then looks
// for a gray record, finds none, and leaves the value at 10 with no display colours.
TEST(ColorSortValue, AllColourfulButNotEnoughHasNoGrayToFallBackOn) {
    ColorSortParams params = defaults();
    params.colorFraction = 1.0f;
    AppColorState state = stateWith({record(60, 30, 0.8, 0.5), record(40, 200, 0.9, 0.5)}, params);
    EXPECT_EQ(10.0, state.colorSortValue());
    EXPECT_TRUE(state.sortedColors().empty());
}

// Count, chroma and lightness agree and just the hue differs, so the scores tie. A later record
// has to beat the best score so far, not equal it; otherwise the value would be 200 / 360.
TEST(ColorSortValue, TheEarlierOfTwoEqualScoresIsPrimary) {
    AppColorState state = stateWith({record(10, 100, 0.5, 0.5), record(10, 200, 0.5, 0.5)}, defaults());
    EXPECT_NEAR(100.0 / 360, state.colorSortValue(), 1e-12);
}

// The total weight is 0, so there is no colourful share to compute. The pick gives up with one
// message, although a colourful and a gray record are present.
TEST(ColorSortValue, RecordsWithoutWeightSortLastWithAMessage) {
    LogCapture log;
    AppColorState state = stateWith({record(0, 100, 0.5, 0.5), record(0, 0, 0, 0.5)}, defaults());
    EXPECT_EQ(10.0, state.colorSortValue());
    EXPECT_TRUE(state.sortedColors().empty());
    EXPECT_EQ(std::vector<std::string>{"Zero pixel quantity for app: App"}, log.messages());
}

// An empty result does not count as done: the same parameters and icon run the analysis a second
// time, unlike the red icon in the next test.
TEST(ColorSortParameters, ATransparentIconHasNoColoursAndIsAnalysedAgainNextTime) {
    LogCapture log;
    AppColorState state;
    const ImageRef clear = test::iconImage(kSide, {});
    state.setColorSortParameters(defaults(), clear, "Ghost");
    EXPECT_EQ(10.0, state.colorSortValue());
    EXPECT_EQ(0, state.hclColorCount());
    EXPECT_EQ(nullptr, state.hclColors());
    EXPECT_TRUE(log.contains("No colors passed to pick & sort method for app: Ghost"));
    EXPECT_TRUE(log.contains("\nzero colors specified for histogram"));
    state.setColorSortParameters(defaults(), clear, "Ghost");
    EXPECT_EQ(2u, state.analysisCount());
}

TEST(ColorSortParameters, OnlyChangedParametersRunTheAnalysisOrThePick) {
    const ImageRef red = test::iconImage(kSide, {{kRed, kPixels}});
    AppColorState state;
    state.setColorSortParameters(defaults(), red, "Red");
    ASSERT_EQ(1u, state.analysisCount());
    const std::vector<Value> picked = state.sortedColors();
    ASSERT_FALSE(picked.empty());

    // Equal parameters: neither runs, so a marker left in the display colours stays.
    state.setSortedColors({Value("marker")});
    state.setColorSortParameters(defaults(), red, "Red");
    EXPECT_EQ(1u, state.analysisCount());
    EXPECT_EQ(std::vector<Value>{Value("marker")}, state.sortedColors());

    // A new wrap hue picks again without analysing.
    state.setColorSortParameters(defaults(false, 90), red, "Red");
    // The marker is gone while the analysis count stands still, so the pick ran on the records
    // kept from the first analysis. With red as the sole record it gives the same display colours
    // for either wrap hue.
    EXPECT_EQ(1u, state.analysisCount());
    EXPECT_EQ(picked, state.sortedColors());
    EXPECT_EQ(90.0f, state.colorSortParams().wrapHue);

    // A new icon size is kept but changes nothing else.
    ColorSortParams bigger = defaults(false, 90);
    bigger.iconSize = 64;
    state.setColorSortParameters(bigger, red, "Red");
    EXPECT_EQ(64u, state.colorSortParams().iconSize);
    EXPECT_EQ(1u, state.analysisCount());

    // Only the lightness changed: a new analysis.
    ColorSortParams lighter = bigger;
    lighter.lightness = 0.3f;
    state.setColorSortParameters(lighter, red, "Red");
    EXPECT_EQ(2u, state.analysisCount());
    EXPECT_EQ(lighter, state.colorSortParams());
}

// The display colours are made when first asked for; they must still be those of
// the pick, whatever happened to the held colours or the state in between.
TEST(ColorSortParameters, DisplayColoursAreThoseOfThePickEvenWhenMadeLater) {
    const ColorSortParams params = defaults();
    const std::vector<HCLColor> first = {record(70, 12, 0.9, 0.5), record(30, 200, 0.6, 0.4)};
    // The reference list is read right after the pick, from a state that nothing else happens to.
    // The record with 70 pixels is primary and secondary at once, hence its count twice.
    const std::vector<Value> expected = stateWith(first, params).sortedColors();
    ASSERT_EQ((std::vector<std::int64_t>{70, 70, 30}), countsOf(expected));

    // In the cases below sortedColors() is first called after the change. A list made from the
    // records held at that moment would show the count 5 here instead of 70, 70, 30.
    AppColorState replaced = stateWith(first, params);
    replaced.setHCLColors(records({record(5, 90, 0.9, 0.5)}));  // no new pick
    EXPECT_EQ(expected, replaced.sortedColors());

    AppColorState moved = stateWith(first, params);
    AppColorState target(std::move(moved));
    EXPECT_EQ(expected, target.sortedColors());

    // Freeing is the exception: it also gives up a list that was picked but not yet made.
    AppColorState dropped = stateWith(first, params);
    dropped.freeColorSortData();
    EXPECT_TRUE(dropped.sortedColors().empty());
}

TEST(ColorSortParameters, WithoutAnIconEverythingIsDropped) {
    AppColorState state;
    state.setColorSortParameters(defaults(), test::iconImage(kSide, {{kRed, kPixels}}), "Red");
    ASSERT_LT(state.colorSortValue(), 1.0);
    ColorSortParams params = defaults();
    params.iconSize = 32;
    state.setColorSortParameters(params, nullptr, "Red");
    EXPECT_EQ(10.0, state.colorSortValue());
    // The count goes to 6 here although no records are held, whereas an analysed icon without
    // colours reports 0. The count alone therefore does not tell whether hclColors() can be read.
    EXPECT_EQ(6, state.hclColorCount());
    EXPECT_EQ(nullptr, state.hclColors());
    EXPECT_TRUE(state.sortedColors().empty());
    EXPECT_EQ(32u, state.colorSortParams().iconSize);
}

// NaN is not equal to itself, so a parameter set containing one differs even from its own copy and
// the second call analyses again.
TEST(ColorSortParameters, NaNParametersAreAlwaysNewAndNeverBreakTheOrder) {
    const ImageRef red = test::iconImage(kSide, {{kRed, kPixels}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AppColorState state;
    ColorSortParams params = defaults();
    params.colorfulness = nan;
    state.setColorSortParameters(params, red, "Red");
    state.setColorSortParameters(params, red, "Red");
    EXPECT_EQ(2u, state.analysisCount());

    // A NaN wrap hue starts the order at 0 rather than making the value NaN.
    EXPECT_EQ(sortValueOf(red, defaults()), sortValueOf(red, defaults(false, nan)));
    ColorSortParams nanFraction = defaults();
    nanFraction.colorFraction = nan;  // nothing exceeds NaN: the red icon has no gray to fall back on
    EXPECT_EQ(10.0, sortValueOf(red, nanFraction));
}

TEST(ColorArray, ReadsPrimarySecondaryOthersDescendingThenGray) {
    AppColorState state = stateWith({record(10, 0, 0.5, 0.5), record(11, 0, 0.5, 0.5), record(12, 0, 0.5, 0.5),
                                     record(13, 0, 0.5, 0.5), record(14, 0, 0.5, 0.5)},
                                    defaults());
    // p, s and g are indexes into the records. The middle part leaves out the secondary and the
    // gray but not the primary: with p = 1, s = 3, g = 2 it is 14, 11, 10, so the primary's 11
    // appears twice. A g of kNoColorIndex adds nothing at the end.
    struct Case {
        std::uint64_t p, s, g;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {1, 3, 2, {11, 13, 14, 11, 10, 12}},
        {1, 1, kNoColorIndex, {11, 11, 14, 13, 12, 10}},  // p = s stands twice at the front
        {2, 0, 2, {12, 10, 14, 13, 11, 12}},              // p = g stands first and last
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, countsOf(state.colorArrayForPrimaryIndex(c.p, c.s, c.g)));
    EXPECT_TRUE(AppColorState().colorArrayForPrimaryIndex(0, 0, 0).empty());
}

// The values behind the order are 200 / 360 = 0.556 for the colourful state and 1 + 0.5 x 0.5 =
// 1.25 for the gray one. A state that was never given an icon sorts behind both and equal to
// another such state.
TEST(CompareAppsByColor, ColourfulThenGrayThenUnknown) {
    AppColorState colourful = stateWith({record(10, 200, 0.5, 0.5)}, defaults());
    AppColorState gray = stateWith({record(10, 0, 0.0, 0.5)}, defaults());
    AppColorState unknown;
    ASSERT_LT(colourful.colorSortValue(), 1.0);
    ASSERT_GE(gray.colorSortValue(), 1.0);
    EXPECT_EQ(-1, CompareAppsByColor(colourful, gray));
    EXPECT_EQ(-1, CompareAppsByColor(gray, unknown));
    EXPECT_EQ(1, CompareAppsByColor(unknown, colourful));
    EXPECT_EQ(0, CompareAppsByColor(unknown, AppColorState()));
}

}  // namespace
}  // namespace lumo
