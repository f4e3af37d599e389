/*
 * Checks the drawing behind an app's spectrum icon: slices of a disc, sized by colour counts,
 * inside a ring. The tests give an `AppColorState` its colours, either by analysing an image or by
 * setting entries directly, then ask for the icon and read back the recorded path fills. Slices
 * are filled first and the ring last, so the fills' order matters to each check. At size 128 the
 * centre is (64, 64).
 */
#include <gtest/gtest.h>

#include "ColorFixtures.h"
#include "color/AppColorState.h"
#include "support/RecordingCanvas.h"

namespace lumo {
namespace {

using canvas_op::FillPath;

// Builds one sorted colour in the form the state takes: an archived colour and its count.
Value entry(const Color& color, std::int64_t count) {
    return Value::dictionary({{"color", archiveColor(color)}, {"count", Value(count)}});
}

// The entries go in after the parameters, because setting parameters can itself fill the sorted
// colours, as the one-colour test shows.
AppColorState stateShowing(std::uint64_t iconSize, std::vector<Value> colors) {
    AppColorState state;
    ColorSortParams params;
    params.iconSize = iconSize;
    state.setColorSortParameters(params, nullptr, "App");
    state.setSortedColors(std::move(colors));
    return state;
}

// A missing picture is recorded as a failure but yields an empty list, so the callers' size
// assertions stop them before they index it.
std::vector<FillPath> fills(const ImageRef& image) {
    EXPECT_TRUE(image && image->picture());
    return image && image->picture() ? image->picture()->all<FillPath>() : std::vector<FillPath>{};
}

struct Slice {
    double start, end;
};

// Reads the angles from the first arc in the path. The slice radius of 50.2 is 1 less than the
// ring's inner radius of 51.2, which leaves a thin gap between them.
Slice sliceOf(const FillPath& fill) {
    for (const Path::Element& e : fill.path.elements())
        if (e.op == Path::Op::Arc) {
            EXPECT_EQ((Point{64, 64}), e.point);
            EXPECT_NEAR(50.2, e.radius, 1e-12);
            return {e.startDegrees, e.endDegrees};
        }
    ADD_FAILURE() << "no arc in the slice";
    return {};
}

// The ring: two circles round (64, 64), radii 64 and 51.2, filled even-odd.
void expectRing(const FillPath& fill, const Color& color) {
    // With the even-odd rule the inner circle cuts a hole in the outer one, whichever way each is
    // drawn. Each circle is expected as four arcs, hence the counts of 4 below.
    EXPECT_TRUE(fill.evenOdd);
    EXPECT_EQ(color, fill.color);
    int outer = 0, inner = 0;
    for (const Path::Element& e : fill.path.elements()) {
        if (e.op != Path::Op::Arc) continue;
        EXPECT_EQ((Point{64, 64}), e.point);
        if (std::abs(e.radius - 64) < 1e-9) ++outer;
        if (std::abs(e.radius - 51.2) < 1e-9) ++inner;
    }
    EXPECT_EQ(4, outer);
    EXPECT_EQ(4, inner);
}

const Color kRed{1, 0, 0, 1}, kGray{0.5, 0.5, 0.5, 1}, kBlue{0, 0, 1, 1};

TEST(SpectrumIcon, OneColourIsAFullDiscInARingOfTheSameColour) {
    AppColorState state;
    state.setColorSortParameters(ColorSortParams{128, 0.05f, false, 0, 0.14f, 0.02f},
                                 test::iconImage(128, {{{255, 0, 0}, 128 * 128}}), "Red");
    // One colour still makes two entries: the first for the ring, the second for the only slice.
    ASSERT_EQ(2u, state.sortedColors().size());
    const ImageRef icon = state.spectrumIcon(nullptr);
    ASSERT_TRUE(icon);
    EXPECT_EQ((Size{128, 128}), icon->size());
    const auto ops = fills(icon);
    ASSERT_EQ(2u, ops.size());
    const Slice disc = sliceOf(ops[0]);
    EXPECT_DOUBLE_EQ(-90, disc.start);
    EXPECT_DOUBLE_EQ(270, disc.end);
    EXPECT_FALSE(ops[0].evenOdd);
    expectRing(ops[1], ops[0].color);
    // The red came through the image analysis, so it is compared with a tolerance, while the ring
    // must match the disc's colour exactly.
    EXPECT_NEAR(1.0, ops[0].color.red, 1e-3);
}

// The slices share 3 + 1 = 4 counts. Red takes 3/4 of the circle, 270 degrees from -45 to 225, and
// blue the other 90, up to 315. Were the ring's 100 counted as well, red would shrink to about 10
// degrees.
TEST(SpectrumIcon, SlicesShareTheCircleByCountFromTheTop) {
    const AppColorState state = stateShowing(128, {entry(kGray, 100), entry(kRed, 3), entry(kBlue, 1)});
    const auto ops = fills(state.spectrumIcon(nullptr));
    ASSERT_EQ(3u, ops.size());
    const Slice first = sliceOf(ops[0]), second = sliceOf(ops[1]);
    EXPECT_DOUBLE_EQ(-45, first.start);
    EXPECT_DOUBLE_EQ(225, first.end);
    EXPECT_DOUBLE_EQ(225, second.start);
    EXPECT_DOUBLE_EQ(315, second.end);
    EXPECT_EQ(kRed, ops[0].color);
    EXPECT_EQ(kBlue, ops[1].color);
    expectRing(ops[2], kGray);  // entry 0 is the ring and takes no slice
}

// Either no colours or a size of 0 hands back the caller's icon, even when that is null. The
// size-0 case has two entries, so the size alone decides it.
TEST(SpectrumIcon, WithoutColoursOrSizeItIsTheStoredIcon) {
    const ImageRef stored = test::iconImage(8, {});
    EXPECT_EQ(stored, stateShowing(128, {}).spectrumIcon(stored));
    EXPECT_EQ(stored, stateShowing(0, {entry(kRed, 1), entry(kRed, 1)}).spectrumIcon(stored));
    EXPECT_EQ(nullptr, stateShowing(128, {}).spectrumIcon(nullptr));
}

// The only entry goes to the ring, which leaves nothing to slice.
TEST(SpectrumIcon, ASingleEntryIsOnlyTheRing) {
    const auto ops = fills(stateShowing(128, {entry(kBlue, 5)}).spectrumIcon(nullptr));
    ASSERT_EQ(1u, ops.size());
    expectRing(ops[0], kBlue);
}

}  // namespace
}  // namespace lumo
