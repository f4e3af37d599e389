// Pointer barriers on a private X server, driven by xdotool's motion as a
// mouse would move: pushed against the screen's edge, thrown into a corner.

#include "platform/linux/X11PointerBarriers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/RunCommand.h"
#include "fakes/XvfbSession.h"
#include "fixtures/workspace/WorkspaceDesktop.h"

namespace lumo {
namespace {

using testing::XvfbSession;
using testing::pumpUntil;
using testing::runCommand;

// The absolute move sets the starting point and the relative one makes the push. The "--" ends
// xdotool's options, so that a negative distance such as -20 is not read as one.
void movePointer(int x, int y, int dx, int dy) {
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    runCommand({"xdotool", "mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

class X11PointerBarriersTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available() || testing::xvfb_detail::findProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        // The size is fixed because the tests' spots are worked out from it: the last column is
        // 1439 and the last row 899.
        _x = std::make_unique<XvfbSession>(false, "1440x900x24");
        ASSERT_TRUE(_x->ok()) << _x->error();
    }
    std::unique_ptr<XvfbSession> _x;
};

// A spot (root pixels, y down), where the pointer starts, how it moves, and
// whether that reaches the spot's barriers.
struct PushCase {
    const char* what;
    RootRect spot;
    int x, y, dx, dy;
    bool pushed;
};

TEST_F(X11PointerBarriersTest, PushesAgainstTheEdgeAtTheSpotAreTold) {
    // A push aims past the screen: from x 5, moving -20 aims at -15. The corner spot {0, 896, 4,
    // 4} covers columns 0 to 3 and rows 896 to 899. The case starting at y 300 does hit the left
    // edge, but almost 600 rows above that spot, so it must not be told.
    const PushCase cases[] = {
        {"pushed left at the left edge", {0, 28, 1, 844}, 5, 400, -20, 0, true},
        {"thrown into the bottom-left corner", {0, 896, 4, 4}, 10, 890, -20, 20, true},
        {"thrown into the top-right corner", {1436, 0, 4, 4}, 1425, 12, 30, -30, true},
        {"pushed down at the bottom edge", {28, 899, 1384, 1}, 700, 880, 0, 40, true},
        {"pushed right at the right edge", {1439, 28, 1, 844}, 1420, 500, 40, 0, true},
        {"a push far along the edge from the corner", {0, 896, 4, 4}, 5, 300, -20, 0, false},
        {"moving about inside the screen", {0, 28, 1, 844}, 300, 300, -100, 50, false},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.what);
        X11PointerBarriers barriers;
        ASSERT_TRUE(barriers.isAvailable());
        int pushes = 0;
        ASSERT_TRUE(barriers.watch(c.spot, [&] { ++pushes; }));
        movePointer(c.x, c.y, c.dx, c.dy);
        runCommand({"xdotool", "mousemove", "720", "450"});  // a sync point: the server has seen the move
        // An expected push ends the wait as soon as it is reported, so its long limit costs time
        // only on failure. Where none is expected the wait runs its full length, hence the short
        // limit.
        pumpUntil([&] { return pushes > 0; }, c.pushed ? 5 : 0.3);
        // Asks only whether a push was reported, not how often, since one motion may be told more
        // than once.
        EXPECT_EQ(pushes > 0, c.pushed);
    }
}

TEST_F(X11PointerBarriersTest, TheBarriersKeepThePointerOnTheScreenAndGoWithTheWatch) {
    X11PointerBarriers barriers;
    int pushes = 0;
    ASSERT_TRUE(barriers.watch({1439, 28, 1, 844}, [&] { ++pushes; }));
    // 1430 + 30 aims at 1460, beyond the last column, 1439.
    movePointer(1430, 400, 30, 0);
    auto at = barriers.pointerPosition();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->first, 1439) << "the barrier kept the pointer off the last column";
    ASSERT_TRUE(pumpUntil([&] { return pushes > 0; }, 5));

    barriers.clear();
    // Reset after clear(), so that pushes counted under the old watch do not matter. The same
    // motion follows, which leaves the cleared watch as the only difference.
    pushes = 0;
    movePointer(1430, 400, 30, 0);
    pumpUntil([&] { return pushes > 0; }, 0.3);
    EXPECT_EQ(pushes, 0) << "a cleared watch still reported";
}

TEST_F(X11PointerBarriersTest, ASpotAwayFromTheEdgeCannotBeWatched) {
    X11PointerBarriers barriers;
    // Columns 100 to 103 and rows 100 to 103 touch no side of the 1440x900 screen, so watch has to
    // refuse by returning false.
    EXPECT_FALSE(barriers.watch({100, 100, 4, 4}, [] {}));
}

}  // namespace
}  // namespace lumo
