// Vertical scrolling steps a one-letter filter; horizontal swipes switch groups.

#include "fakes/GridFixture.h"
#include "fakes/NotificationRecorder.h"

namespace lumo::testing {
namespace {

class ScrollingTest : public GridFixture {
protected:
    void SetUp() override {
        scanFound({apps({"Safari", "Mail"})});
        makeView(AppGroup::TotalFlat);
    }
    void scroll(double dx, double dy, double timestamp = 0) {
        ScrollEvent event;
        event.deltaX = dx;
        event.deltaY = dy;
        event.timestamp = timestamp;
        view->scrollWheel(event);
    }
    // One horizontal event of the gesture, `interval` seconds after the previous one.
    void swipe(double dx, double interval = 0.01) {
        clock += interval;
        scroll(dx, 0, clock);
    }
    double clock = 100;
};

TEST_F(ScrollingTest, VerticalStepsWalkThroughTheAlphabet) {
    struct Step {
        double dy;
        const char* filter;
    };
    // Negative deltas move forward through the alphabet, positive ones backward.
    const Step steps[] = {{-1.5, "a"}, {-1.5, "b"}, {1.5, "a"}, {1.5, ""}, {1.5, "z"}, {-1.5, ""}};
    for (const Step& s : steps) {
        scroll(0, s.dy);
        EXPECT_EQ(view->filterSubstring(), s.filter) << "after dy " << s.dy;
    }
}

TEST_F(ScrollingTest, ReversedWheelStepsTheOtherWay) {
    prefs.setBool("reverseScrollWheel", true);
    scroll(0, -1.5);
    EXPECT_EQ(view->filterSubstring(), "z");
    scroll(0, 1.5);
    EXPECT_EQ(view->filterSubstring(), "");
    scroll(0, 1.5);
    EXPECT_EQ(view->filterSubstring(), "a");
}

TEST_F(ScrollingTest, EachStepSendsTheFilterAndStopsTheTimer) {
    view->handleKeyDown(key(U'm'));
    ASSERT_TRUE(view->isFilterSubstringTimerRunning());
    NotificationRecorder filter({kFilterStringChangedNotification});
    scroll(0, -1.5);
    EXPECT_EQ(view->filterSubstring(), "n");
    EXPECT_FALSE(view->isFilterSubstringTimerRunning());
    ASSERT_EQ(filter.count(kFilterStringChangedNotification), 1u);
    EXPECT_EQ(filter.last(kFilterStringChangedNotification)->userInfo[kFilterStringKey].asString(), "n");
    // The next key starts a new filter: the scrolled letter stopped the timer.
    view->handleKeyDown(key(U'q'));
    EXPECT_EQ(view->filterSubstring(), "q");
}

TEST_F(ScrollingTest, SmallAndReversedMovementsChangeNothing) {
    scroll(0, -0.6);
    scroll(0, -0.4);  // exactly 1.0 in all: not above it
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_FLOAT_EQ(view->scrollAccumulatorY(), -1.0f);
    scroll(0, 0.6);  // the other way: what was summed is dropped
    EXPECT_EQ(view->scrollAccumulatorY(), 0.0f);
    scroll(0, -0.6);
    EXPECT_EQ(view->filterSubstring(), "");
    scroll(0, -0.6);
    EXPECT_EQ(view->filterSubstring(), "a");
    scroll(0.00001, 0.00001);  // negligible
    EXPECT_EQ(view->filterSubstring(), "a");
}

TEST_F(ScrollingTest, ResettingTheFilterDropsAHalfMadeStep) {
    scroll(0, -0.8);
    view->setGroupToShow(AppGroup::Total);  // a reset empties the filter and its scroll sum
    EXPECT_EQ(view->scrollAccumulatorY(), 0.0f);
    scroll(0, -0.8);
    EXPECT_EQ(view->filterSubstring(), "");
}

TEST_F(ScrollingTest, ScrollingLeavesATypedWordAloneWhileItIsBeingTyped) {
    type(U"sa");
    scroll(0, -1.5);
    EXPECT_EQ(view->filterSubstring(), "sa");
    loop.advance(1.1);
    scroll(0, -1.5);  // the word is done: scrolling starts from an empty filter
    EXPECT_EQ(view->filterSubstring(), "a");
}

TEST_F(ScrollingTest, ASwipePastTenSwitchesToTheNextGroupOnce) {
    NotificationRecorder groups({kSelectNextIconGroupNotification, kSelectPrevIconGroupNotification});
    swipe(3);  // the first event of a gesture only starts it
    for (int i = 0; i < 3; ++i) swipe(3);
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 0u);
    swipe(3);  // 12 > 10
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 1u);
    for (int i = 0; i < 20; ++i) swipe(3);
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 1u);
    EXPECT_EQ(groups.last(kSelectNextIconGroupNotification)->object, view.get());

    // A pause ends the gesture; the next one's first event is ignored too.
    swipe(-3, 0.5);
    for (int i = 0; i < 3; ++i) swipe(-3);
    EXPECT_EQ(groups.count(kSelectPrevIconGroupNotification), 0u);
    swipe(-3);
    EXPECT_EQ(groups.count(kSelectPrevIconGroupNotification), 1u);
}

TEST_F(ScrollingTest, ChangingSwipeDirectionStartsCountingAgain) {
    NotificationRecorder groups({kSelectNextIconGroupNotification, kSelectPrevIconGroupNotification});
    swipe(3);
    swipe(3);
    swipe(3);
    swipe(-3);  // opposite: the sum is dropped and the gesture counted afresh
    EXPECT_EQ(view->scrollAccumulatorX(), 0.0f);
    swipe(-3);  // counted as a gesture's first event
    for (int i = 0; i < 3; ++i) swipe(-3);
    EXPECT_EQ(groups.count(kSelectPrevIconGroupNotification), 0u);
    swipe(-3);
    EXPECT_EQ(groups.count(kSelectPrevIconGroupNotification), 1u);
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 0u);
}

TEST_F(ScrollingTest, AOneLetterFilterJustTypedBlocksSwipes) {
    NotificationRecorder groups({kSelectNextIconGroupNotification});
    view->handleKeyDown(key(U's'));
    for (int i = 0; i < 10; ++i) swipe(3);
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 0u);
    loop.advance(1.0);
    for (int i = 0; i < 10; ++i) swipe(3);
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 1u);
    EXPECT_EQ(view->filterSubstring(), "s");  // swiping leaves the letter
}

TEST_F(ScrollingTest, SwipeStateIsSharedByEveryGrid) {
    NotificationRecorder groups({kSelectNextIconGroupNotification});
    for (int i = 0; i < 5; ++i) swipe(3);
    ASSERT_EQ(groups.count(kSelectNextIconGroupNotification), 1u);
    LMIconView other(catalog.get(), &host, prefs);
    ScrollEvent event;
    event.deltaX = 30;
    event.timestamp = clock + 0.01;
    other.scrollWheel(event);  // the same gesture: it already switched
    EXPECT_EQ(groups.count(kSelectNextIconGroupNotification), 1u);
}

}  // namespace
}  // namespace lumo::testing
