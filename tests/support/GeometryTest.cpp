/*
 * Pins down the rectangle rules on edges, rounding and oversized input, in coordinates where y
 * grows upwards, so the top edge is the one with the larger y.
 */
#include "support/Geometry.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Inside means 10 <= x < 40 and 20 < y <= 60, so a point on the edge shared by two neighbours
// belongs to just one of them.
TEST(Geometry, MouseInRectOwnsTheLeftAndTopEdgesOnly) {
    Rect r(10, 20, 30, 40);  // x 10..40, y 20..60
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 60}, true},     // left edge, top edge
        {{39.99, 20.01}, true},
        {{40, 30}, false},    // right edge
        {{20, 20}, false},    // bottom edge
        {{9.99, 30}, false},
        {{20, 60.01}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mouseInRect(c.p, r), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Geometry, CenterRuleRoundsOriginAndSize) {
    Rect screen(0, 0, 1001, 700);
    EXPECT_EQ(centerRect(Rect(5, 5, 200, 100), screen), Rect(401, 300, 200, 100));  // 400.5 rounds up
    // The origin comes from the size before rounding: (1001 - 200.4) / 2 = 400.3 gives 400, where
    // the rounded width would give 400.5 and so 401.
    EXPECT_EQ(centerRect(Rect(0, 0, 200.4, 99.6), screen, true), Rect(400, 300, 200, 100));
    Rect exact = centerRect(Rect(0, 0, 200, 100), screen, false);
    EXPECT_DOUBLE_EQ(exact.origin.x, 400.5);
}

// An edge that sticks out is moved back to the bound: past the right, x becomes 1000 - 200 = 800.
// A rectangle too wide is aligned with the left bound, but one too large both ways gives an empty
// rectangle.
TEST(Geometry, KeepInsideMovesTheLeastAndHandlesOversizedRectangles) {
    Rect bounds(0, 40, 1000, 700);  // x 0..1000, y 40..740
    struct Case {
        const char* what;
        Rect r;
        Rect expected;
    } cases[] = {
        {"already inside stays", Rect(100, 100, 200, 200), Rect(100, 100, 200, 200)},
        {"left of the bounds", Rect(-50, 100, 200, 200), Rect(0, 100, 200, 200)},
        {"right of the bounds", Rect(900.5, 100, 200, 200), Rect(800, 100, 200, 200)},
        {"below the bounds", Rect(100, 0, 200, 200), Rect(100, 40, 200, 200)},
        {"above the bounds", Rect(100, 700, 200, 200), Rect(100, 540, 200, 200)},
        {"both corners out", Rect(-10, 800, 100, 100), Rect(0, 640, 100, 100)},
        {"size is rounded", Rect(100, 100, 199.6, 200.4), Rect(100, 100, 200, 200)},
        {"fractional bound start rounds up", Rect(-5, 100, 10, 10), Rect(0, 100, 10, 10)},
        {"wider keeps its size and overflows", Rect(-20, 100, 1200, 100), Rect(0, 100, 1200, 100)},
        {"wider and taller gives zero", Rect(5, 5, 1200, 800), Rect()},
    };
    for (const Case& c : cases) EXPECT_EQ(keepInside(c.r, bounds), c.expected) << c.what;

    // Both limits round inwards, so the result stays within the bounds: the lower one, 0.5,
    // becomes 1, and the upper one, 100.5 - 10 = 90.5, becomes 90.
    Rect fractional(0.5, 0, 100, 100);
    EXPECT_EQ(keepInside(Rect(0, 10, 10, 10), fractional), Rect(1, 10, 10, 10));
    EXPECT_EQ(keepInside(Rect(95, 10, 10, 10), fractional), Rect(90, 10, 10, 10));  // 90.5 rounds down
}

TEST(Geometry, IntersectionUnionAndIntegral) {
    EXPECT_EQ(intersection(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(intersection(Rect(0, 0, 10, 10), Rect(10, 0, 5, 5)).isEmpty());
    // An empty rectangle adds nothing; otherwise the union would stretch to the origin.
    EXPECT_EQ(unionRect(Rect(), Rect(1, 1, 2, 2)), Rect(1, 1, 2, 2));
    EXPECT_EQ(unionRect(Rect(0, 0, 1, 1), Rect(4, 4, 1, 1)), Rect(0, 0, 5, 5));
    // Edges round outwards: x 0.5 to 1.5 becomes 0 to 2, and y -0.5 to 0.5 becomes -1 to 1.
    EXPECT_EQ(integralRect(Rect(0.5, -0.5, 1, 1)), Rect(0, -1, 2, 2));
}

TEST(Geometry, WholePointsAndThePlainInsideOfARoundedRectangle) {
    EXPECT_TRUE(isIntegral(Rect(1, -2, 3, 4)));
    EXPECT_FALSE(isIntegral(Rect(1, 2, 3.5, 4)));
    EXPECT_FALSE(isIntegral(Rect(0.25, 2, 3, 4)));
    // A rectangle passes if it fits wholly in one of two bands: x 2 to 198 with y 20 to 80, or x
    // 20 to 180 with y 2 to 98. The test is deliberately strict at the corners: (10, 10) lies
    // within the curve, about 14 from its centre, yet is refused.
    const Rect outer(0, 0, 200, 100);  // corners rounded by 20, 2 kept from each side
    const struct {
        const char* what;
        Rect r;
        bool inside;
    } cases[] = {
        {"the middle", Rect(50, 30, 100, 40), true},
        {"a band from side to side, between the corners", Rect(2, 20, 196, 60), true},
        {"a band from top to bottom, between the corners", Rect(20, 2, 160, 96), true},
        {"too near a side", Rect(1, 30, 40, 20), false},
        {"into a corner's square", Rect(10, 10, 30, 30), false},
        {"over both bands and so a corner", Rect(2, 2, 196, 96), false},
        {"outside", Rect(300, 30, 10, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(liesInsideRoundedRect(outer, 20, 2, c.r), c.inside) << c.what;
}

}  // namespace
}  // namespace lumo
