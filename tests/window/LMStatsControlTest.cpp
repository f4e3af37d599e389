/*
 * Exercises the bar of five buttons, each with a group's name and app count, that switches the
 * group the icon grid shows. Clicks, Tab, swipes and resting drags all change the bar's selection
 * and through it the grid's group, while a group set on the grid comes back to the bar. A fake
 * host supplies label widths and the room beside the bar, from which the bar picks one label form
 * for all its buttons. The buttons stand in the order Total, Included, Excluded, Favorites,
 * Running, and the tests refer to them by index.
 */
#include "window/LMStatsControl.h"

#include <gtest/gtest.h>

#include "fakes/FakeStatsControlHost.h"
#include "fakes/GridFixture.h"
#include "support/PreferenceTable.h"
#include "support/RecordingCanvas.h"
#include "window/LMWindow.h"

namespace lumo {
namespace {

using lumo::testing::FakeStatsControlHost;
using Form = LMStatsControl::LabelForm;

class LMStatsControlTest : public lumo::testing::GridFixture {
protected:
    // The bar's own defaults, among them those its colours and delays are read from, join the
    // window's and the grid's before a bar is made.
    LMStatsControlTest() {
        LMWindow::registerDefaults(prefs);
        LMStatsControl::registerDefaults(prefs);
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::GridView));
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
    }
    // The bar was given plain pointers to the grid and the catalog, which belong to the base
    // fixture, so it is destroyed while they still exist.
    ~LMStatsControlTest() override { bar.reset(); }

    // A bar over a grid showing `group`, with no catalog unless `withCatalog`.
    void makeBar(std::int64_t group = AppGroup::Included, bool withCatalog = false) {
        // The grid has to exist first, as the bar takes its pointer and starts with the button of
        // the group it shows. Without a catalog the counts start at 0 and change only when a test
        // sets them.
        makeView(group);
        bar = std::make_unique<LMStatsControl>(withCatalog ? catalog.get() : nullptr, view.get(), barHost, prefs);
        bar->awakeFromNib();
    }
    // Collects the text in use at the moment, whichever form was chosen; the long and short texts
    // are kept beside it on each button.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& b : bar->buttons()) out.push_back(b.label);
        return out;
    }
    // Shift-Tab is told from Tab by a character of its own, not by a modifier.
    static KeyEvent tab(bool back = false, bool repeat = false) {
        return key(back ? KeyCharacter::BackTab : KeyCharacter::Tab, 0, repeat);
    }
    // The centre of button i's clickable area.
    Point over(std::size_t i) const {
        const Rect r = bar->buttons()[i].trackingRect;
        return {r.midX(), r.midY()};
    }

    FakeStatsControlHost barHost;
    std::unique_ptr<LMStatsControl> bar;
};

// The labels take 247 points together, the four gaps 19 each and the two ends 10 each: 247 + 76 +
// 20 = 343. The second label therefore starts at 10 + 40 + 19 = 69. The clickable areas of the
// first two run from 1 to 59 and from 60 to 128, so neighbours do not overlap and a point belongs
// to one button at most.
TEST_F(LMStatsControlTest, ButtonsArePlacedAfterTheirLabelsWithAGapOfTheBarsHeight) {
    barHost.labelWidths = {{"0 Total", 40}, {"0 Included", 50}, {"0 Excluded", 55}, {"0 Favorite", 50}, {"0 Running", 52}};
    makeBar();
    EXPECT_EQ(bar->calcButtonsTotalWidth(), 343);
    const double starts[] = {10, 69, 138, 212, 281};
    const double widths[] = {40, 50, 55, 50, 52};
    for (std::size_t i = 0; i < LMStatsControl::kButtonCount; ++i) {
        const auto& b = bar->buttons()[i];
        EXPECT_EQ(b.rect, Rect(starts[i], 4, widths[i], 12)) << i << ": centred in the bar's height";
        // Clickable half a bar height beyond the label on each side, the bar's height less 2.
        EXPECT_EQ(b.trackingRect, Rect(starts[i] - 9, 1, widths[i] + 18, 18)) << i;
    }
}

// Gaps and ends take 96 points in every form, so the totals are 247 + 96, 154 + 96 and 50 + 96.
// The longest form that fits wins, and an exact fit at 343 still counts. When even the tiny form
// is too wide, the bar takes the room there is, 100, instead of the 146 it needs.
TEST_F(LMStatsControlTest, LabelsShortenTogetherWhenTheBarHasNoRoom) {
    // Long labels need 343 points, short ones 250, tiny ones 146.
    barHost.labelWidths = {{"0 Total", 40}, {"0 Included", 50}, {"0 Excluded", 55}, {"0 Favorite", 50},
                           {"0 Running", 52}, {"0 T", 30},    {"0 I", 30},        {"0 E", 30},
                           {"0 F", 30},       {"0 R", 34},    {"T", 10},          {"I", 10},
                           {"E", 10},         {"F", 10},      {"R", 10}};
    struct Case {
        double available;
        Form form;
        double width;
    } cases[] = {{400, Form::Long, 343}, {343, Form::Long, 343}, {300, Form::Short, 250},
                 {200, Form::Tiny, 146}, {100, Form::Tiny, 100}};
    makeBar();
    for (const Case& c : cases) {
        // The bar starts at x 20 and keeps the 20 points right of it that it had when loaded.
        barHost.superview = 20 + c.available + 20;
        bar->frameDidChange();
        EXPECT_EQ(bar->labelForm(), c.form) << c.available;
        EXPECT_EQ(barHost.barFrame.width(), c.width) << c.available;
        EXPECT_EQ(bar->usedFrame(), Rect(0, 0, c.width, 20)) << c.available;
    }
    // Another call with the same room must change nothing: the form is worked out from the
    // superview's width, not from the bar's own, already narrowed frame.
    bar->frameDidChange();
    EXPECT_EQ(labels(), (std::vector<std::string>{"T", "I", "E", "F", "R"}));
}

TEST_F(LMStatsControlTest, TinyLabelsWiderThanTheBarAreClippedByItsCapsule) {
    makeBar();
    // The gaps and ends alone need 96 points, so nothing can fit into 60 whatever the labels
    // measure. All five texts are still drawn, and it is the clip that cuts them off.
    barHost.superview = 20 + 60 + 20;
    bar->frameDidChange();
    RecordingCanvas canvas;
    bar->drawRect(canvas);
    auto clips = canvas.all<canvas_op::ClipPath>();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].path, Path().addCapsule(Rect(0, 0, 60, 20)));
    EXPECT_EQ(canvas.all<canvas_op::Text>().size(), 5u);
}

TEST_F(LMStatsControlTest, CountsMakeTheLabelsAndAnEmptyFavoritesIsSkippedByTab) {
    makeBar(AppGroup::Included);
    const std::int64_t counts[] = {0, 17, 3, 0, 5};
    for (std::size_t i = 0; i < 5; ++i) bar->setCountForButtonAtIndex(counts[i], i);
    bar->setCountForButtonAtIndex(99, 5);  // no such button: ignored
    bar->frameDidChange();
    EXPECT_EQ(labels(), (std::vector<std::string>{"0 Total", "17 Included", "3 Excluded", "0 Favorite", "5 Running"}));

    EXPECT_TRUE(bar->handleKeyDown(tab(true)));
    EXPECT_EQ(bar->indexOfSelectedButton(), 4) << "Shift-Tab from Included skips the empty Favorites";
    // A key moves the grid as well as the bar, so both are checked.
    EXPECT_EQ(view->groupToShow(), AppGroup::Running);
    EXPECT_TRUE(bar->handleKeyDown(tab()));
    EXPECT_EQ(bar->indexOfSelectedButton(), 1) << "Tab from Running wraps to Included";

    // With 12 apps in it, Favorites becomes a stop again and Tab from Included lands there.
    // Excluded stands between the two but is passed over although its count is 3: it is reached by
    // a click, not by Tab.
    bar->setCountForButtonAtIndex(12, 3);
    EXPECT_EQ(bar->buttons()[3].longLabel, "12 Favorite");
    EXPECT_TRUE(bar->handleKeyDown(tab()));
    EXPECT_EQ(bar->groupForSelectedButton(), AppGroup::Favorites);
}

// The counts are part of the labels, so larger numbers can force a shorter form just as a narrower
// bar does. The form is chosen anew when the frame changes.
TEST_F(LMStatsControlTest, SixDigitCountsStillFitTheBarWithShorterLabels) {
    makeBar();
    for (std::size_t i = 0; i < 5; ++i) bar->setCountForButtonAtIndex(123456, i);
    barHost.superview = 20 + 300 + 20;
    bar->frameDidChange();
    EXPECT_NE(bar->labelForm(), Form::Long);
    EXPECT_LE(barHost.barFrame.width(), 300);
    EXPECT_EQ(bar->buttons()[0].shortLabel, "123456 T");
}

// The returned value tells whether the bar used the key. A repeat from a held Tab is refused, so
// holding the key down does not race through the groups, and a refused key leaves the selection as
// it was.
TEST_F(LMStatsControlTest, OnlyTabAndShiftTabPressedOnceAreTaken) {
    makeBar(AppGroup::Included);
    struct Case {
        const char* what;
        KeyEvent event;
        bool handled;
    } cases[] = {
        {"Tab", tab(), true},
        {"held Tab (auto-repeat)", tab(false, true), false},
        {"a letter", key(U'a'), false},
        {"two characters", [] { KeyEvent e; e.charactersIgnoringModifiers = U"ab"; return e; }(), false},
    };
    for (const Case& c : cases) {
        const std::int64_t before = bar->indexOfSelectedButton();
        EXPECT_EQ(bar->handleKeyDown(c.event), c.handled) << c.what;
        if (!c.handled) { EXPECT_EQ(bar->indexOfSelectedButton(), before) << c.what; }
    }
}

// Several groups share a button: 5 and 6 both light Total, 7 and 12 both light Excluded. A group
// of -1 leaves no button selected, with index -1. Selecting by group only moves the highlight,
// since the grid is where such a change comes from; telling the grid again could replace the group
// it shows by the button's own.
TEST_F(LMStatsControlTest, GroupsFoldOntoTheButtonThatShowsThem) {
    makeBar(AppGroup::Included);
    struct Case {
        std::int64_t group, index;
    } cases[] = {{2, 1}, {6, 0}, {7, 2}, {9, 3}, {12, 2}, {0, 4}, {5, 0}, {-1, -1}};
    for (const Case& c : cases) {
        bar->selectButtonForGroup(c.group);
        EXPECT_EQ(bar->indexOfSelectedButton(), c.index) << c.group;
        EXPECT_EQ(view->groupToShow(), AppGroup::Included) << "the grid is not told";
    }
    struct Index {
        std::int64_t index, selected, group;
    } indexes[] = {{7, 4, AppGroup::Running}, {-3, 0, AppGroup::Total}, {2, 2, AppGroup::Excluded}};
    for (const Index& c : indexes) {
        // Selecting by index does tell the grid, and an index out of range goes to the nearest
        // end: 7 becomes 4 and -3 becomes 0.
        bar->selectButtonAtIndex(c.index);
        EXPECT_EQ(bar->indexOfSelectedButton(), c.selected) << c.index;
        EXPECT_EQ(view->groupToShow(), c.group) << c.index;
    }
}

TEST_F(LMStatsControlTest, SelectionFollowsTheGridAndCountsFollowTheCatalog) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    makeBar(AppGroup::Included, true);
    EXPECT_EQ(bar->buttons()[0].longLabel, "3 Total");
    EXPECT_EQ(bar->indexOfSelectedButton(), 1);

    // The bar is not called here: it hears of the grid's new group by itself and folds the flat
    // variant onto the Total button.
    view->setGroupToShow(AppGroup::TotalFlat);
    EXPECT_EQ(bar->indexOfSelectedButton(), 0) << "the grid showed flat Total";

    // A later scan changes the labels in the same way, without a call to the bar.
    scanFound({apps({"Alpha", "Beta", "Gamma", "Delta"})});
    EXPECT_EQ(bar->buttons()[0].longLabel, "4 Total");
    EXPECT_EQ(bar->buttons()[1].longLabel, "4 Included");
}

TEST_F(LMStatsControlTest, TheRunningCountDoesNotWaitForTheDesktopAndFollowsWhenItKnows) {
    workspace.runningKnown = false;
    // Both counters are set back to zero so that the check further down counts only what the
    // catalog's second start and the making of the bar ask.
    workspace.runningListQuestions = workspace.frontQuestions = 0;  // the fixture's catalog was made while known
    workspace.addRunning("/apps/Term.desktop");
    workspace.addRunning("/apps/Editor.desktop");
    catalog->awakeFromNib();
    makeBar(AppGroup::Included, true);
    EXPECT_EQ(bar->buttons()[4].longLabel, "0 Running");
    EXPECT_EQ(workspace.runningListQuestions + workspace.frontQuestions, 0) << "the first frame's labels asked the desktop";

    // Until now the two running apps were counted as 0. Once the workspace reports that it knows
    // them, the label corrects itself without the bar being asked.
    workspace.becomeKnown();
    EXPECT_EQ(bar->buttons()[4].longLabel, "2 Running");
}

TEST_F(LMStatsControlTest, TheGridsSwipesStepTheSelection) {
    makeBar(AppGroup::Included);
    // The notifications are posted in the grid's name. They step through the groups as Tab does:
    // with no favourites, next from Included is Running, and previous leads back.
    NotificationCenter::defaultCenter().post(kSelectNextIconGroupNotification, view.get());
    EXPECT_EQ(bar->indexOfSelectedButton(), 4);
    NotificationCenter::defaultCenter().post(kSelectPrevIconGroupNotification, view.get());
    EXPECT_EQ(bar->indexOfSelectedButton(), 1);
}

TEST_F(LMStatsControlTest, AClickSelectsTheButtonItIsReleasedOn) {
    makeBar(AppGroup::Included);
    bar->mouseDown(over(2));
    EXPECT_EQ(bar->buttons()[2].tempState, LMStatsControl::Pressed);
    // The point lies left of the bar, and leaving the pressed button takes its pressed look away.
    // The release there selects nothing, so a click can still be called off after the press.
    bar->mouseDragged({-50, 10});
    EXPECT_EQ(bar->buttons()[2].tempState, LMStatsControl::None);
    bar->mouseUp({-50, 10});
    EXPECT_EQ(bar->indexOfSelectedButton(), 1) << "released outside every button";
    EXPECT_EQ(view->groupToShow(), AppGroup::Included);

    bar->mouseDown(over(2));
    bar->mouseUp(over(2));
    EXPECT_EQ(bar->indexOfSelectedButton(), 2);
    EXPECT_EQ(view->groupToShow(), AppGroup::Excluded);
    for (const auto& b : bar->buttons()) EXPECT_EQ(b.tempState, LMStatsControl::None);
}

TEST_F(LMStatsControlTest, HoverAndSelectionAreDrawnWithTheirOwnAlpha) {
    makeBar(AppGroup::Included);
    bar->mouseMoved(over(4));
    EXPECT_EQ(bar->buttons()[4].tempState, LMStatsControl::Hovered);
    RecordingCanvas canvas;
    bar->drawRect(canvas);
    auto fills = canvas.all<canvas_op::FillPath>();
    ASSERT_EQ(fills.size(), 3u);  // body, selected Included, hovered Running
    // The alpha is widened from a float, so it is 0.85000002 rather than 0.85. That matters for
    // the hovered fill, which is compared exactly, while the other two allow a difference of 1e-6.
    const double a = 0.85f;
    EXPECT_NEAR(fills[0].color.alpha, a * 0.5, 1e-6);
    EXPECT_EQ(fills[1].path, Path().addCapsule(bar->buttons()[1].trackingRect));
    EXPECT_NEAR(fills[1].color.alpha, a * 0.5, 1e-6);
    EXPECT_EQ(fills[2].path, Path().addCapsule(bar->buttons()[4].trackingRect));
    EXPECT_EQ(fills[2].color, Color::white().withAlpha(a * 0.5));

    bar->mouseExited();
    EXPECT_EQ(bar->buttons()[4].tempState, LMStatsControl::None);
}

// Normally the background is the window's colour and the text the opposite one. The last two cases
// both have a white window, yet at an alpha of 0.005 the text is white on black, because a body
// that can hardly be seen gives nothing to contrast with.
TEST_F(LMStatsControlTest, ColoursContrastWithThePanelOrAreFixedForAnInvisibleBody) {
    makeBar();
    struct Case {
        double alpha;
        Color window, fg, bg;
    } cases[] = {{0.85, Color::black(), Color::white(), Color::black()},
                 {0.85, Color::white(), Color::black(), Color::white()},
                 {0.005, Color::white(), Color::white(), Color::black()}};
    for (const Case& c : cases) {
        prefs.setDouble("windowAlpha", c.alpha);
        prefs.setColor("windowColor", c.window);
        EXPECT_EQ(bar->fgColor(), c.fg) << c.alpha;
        EXPECT_EQ(bar->bgColor(), c.bg) << c.alpha;
        EXPECT_EQ(bar->labelAttributes().color, c.fg);
    }
}

TEST_F(LMStatsControlTest, ADragRestingOnAButtonShowsItsGroupAfterTheDelay) {
    makeBar(AppGroup::Included);
    bar->dragEntered(over(2));
    // The 0.4 and the 0.11 add up to 0.51, just past the default delay. Had the second move over
    // the same button restarted it, only 0.11 would have counted and the group would not have
    // changed.
    loop.advance(0.4);
    bar->dragMovedOver(over(2));  // still on Excluded: the delay is not restarted
    EXPECT_EQ(view->groupToShow(), AppGroup::Included);
    loop.advance(0.11);
    EXPECT_EQ(view->groupToShow(), AppGroup::Excluded);
    EXPECT_EQ(bar->dragButton(), -1);
    EXPECT_FALSE(bar->isDragTimerPending());

    // Moving to Running restarts the delay; leaving the bar cancels it.
    bar->dragMovedOver(over(1));
    // The drag spends 0.6 over the bar, but only 0.3 on each button, so neither group opens. After
    // that the point left of the bar drops the timer, and a full second brings no change.
    loop.advance(0.3);
    bar->dragMovedOver(over(4));
    loop.advance(0.3);
    EXPECT_EQ(view->groupToShow(), AppGroup::Excluded);
    bar->dragMovedOver({-40, 5});
    loop.advance(1.0);
    EXPECT_EQ(view->groupToShow(), AppGroup::Excluded);

    // The delay is a setting.
    prefs.setDouble("springLoadingDelay", 1.5);
    bar->dragEntered(over(4));
    loop.advance(1.0);
    EXPECT_EQ(view->groupToShow(), AppGroup::Excluded);
    loop.advance(0.6);
    EXPECT_EQ(view->groupToShow(), AppGroup::Running);
    bar->dragEntered(over(0));
    // The end of the drag cancels the wait for Total. The 2.0 seconds that follow are longer than
    // the delay of 1.5 now set, so a timer left running would have switched the grid.
    bar->dragEnded();
    loop.advance(2.0);
    EXPECT_EQ(view->groupToShow(), AppGroup::Running);
}

}  // namespace
}  // namespace lumo
