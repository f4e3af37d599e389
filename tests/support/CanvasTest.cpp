/*
 * Checks that drawing recorded on a canvas can be replayed onto another, and that capsule shapes
 * and text sizes are worked out without a screen or fonts.
 */
#include "support/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(RecordingCanvas, APictureReplaysTheSameOperationsOntoAnotherCanvas) {
    RecordingCanvas first;
    first.save();
    first.clipToRect(Rect(0, 0, 32, 32));
    first.fillCapsule(Rect(2, 4, 28, 10), Color::white().withAlpha(0.5));
    first.fillPath(Path().addPieSlice({16, 16}, 12, 90, 180), Color{1, 0, 0, 1});
    first.drawLine({0, 0}, {32, 32}, Color::black(), 2);
    first.drawText("Files", {3, 3}, TextAttributes{});
    first.restore();

    RecordingCanvas second;
    first.picture()->replay(second);
    ASSERT_EQ(second.ops().size(), first.ops().size());
    auto fills = second.all<canvas_op::FillPath>();
    // Two, because a capsule is recorded as a filled path as well; the pie slice is therefore the
    // second.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].path, Path().addPieSlice({16, 16}, 12, 90, 180));
    EXPECT_EQ(second.all<canvas_op::Text>()[0].text, "Files");
}

// The radius is half the shorter side, 20 / 2 = 10. Each round end is made of two arcs, which
// gives four.
TEST(RecordingCanvas, CapsuleEndsAreHalfCirclesOfTheShortSide) {
    Path capsule = Path().addCapsule(Rect(0, 0, 100, 20));
    int arcs = 0;
    for (const Path::Element& e : capsule.elements()) {
        if (e.op != Path::Op::Arc) continue;
        ++arcs;
        EXPECT_DOUBLE_EQ(e.radius, 10);
    }
    EXPECT_EQ(arcs, 4);
}

TEST(RecordingCanvas, TextIsMeasuredWithoutFonts) {
    RecordingCanvas canvas;
    TextAttributes attributes;
    attributes.pointSize = 10;
    // At 10 points each character counts as 6 wide, so 5 × 6 = 30.
    EXPECT_EQ(canvas.measureText("Grüße", attributes), (Size{30, 12}));  // five characters, not seven bytes
    // A function passed in replaces the built-in estimate entirely.
    RecordingCanvas fixed([](const std::string&, const TextAttributes&) { return Size{7, 7}; });
    EXPECT_EQ(fixed.measureText("anything", attributes), (Size{7, 7}));
}

}  // namespace
}  // namespace lumo
