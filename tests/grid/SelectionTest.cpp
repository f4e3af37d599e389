// The selection under the pointer, the group shown, the modifier keys and the
// command keys.

#include "fakes/GridFixture.h"
#include "fakes/NotificationRecorder.h"

namespace lumo::testing {
namespace {

// Lays out a grid against the fixture's host and drives it as the window would, with mouse events
// given in window coordinates and modifier changes posted as notifications. Most cases start a
// recorder only after the setup, so that the counts cover just the step under test.
class SelectionTest : public GridFixture {
protected:
    // The size limit and the scanned apps are set before makeView, so the first layout already has
    // them. The records are cleared last, which keeps the redraws of that layout out of what a
    // test checks.
    void showFlatGrid() {
        host.maxSize = Size{1024, 1024};
        flat = apps({"Safari", "Mail", "Preview", "Notes"});
        scanFound({flat});
        makeView(AppGroup::TotalFlat);
        host.clearRecords();
    }
    void moveTo(Point p) {
        MouseEvent event;
        event.locationInWindow = p;
        view->myMouseMoved(event);
    }
    // Goes through the default notification centre instead of calling the view, so a test using it
    // also covers the view's subscription. The flags are the complete new state: 0 means that
    // every modifier is up.
    void flagsChanged(std::uint64_t flags) {
        NotificationCenter::defaultCenter().post(kEventFlagsChangedNotification, nullptr,
                                                 Value::dictionary({{kEventKey, eventValueWithModifierFlags(flags)}}));
    }
    static KeyEvent command(char32_t c) { return key(c, ModifierFlag::Command); }
    AppList flat;
};

TEST_F(SelectionTest, MovingWithinOneCellPostsOnce) {
    showFlatGrid();
    NotificationRecorder selected({kSelectedAppChangedNotification});
    const Rect cell = view->cellAt(0, 1).rect;
    moveTo(Point{cell.midX(), cell.midY()});
    // One unit inside a corner of the same cell: the place is unchanged, so the count below stays
    // at 1 although the pointer moved.
    moveTo(Point{cell.minX() + 1, cell.maxY() - 1});
    ASSERT_EQ(selected.count(kSelectedAppChangedNotification), 1u);
    const Notification* note = selected.last(kSelectedAppChangedNotification);
    EXPECT_EQ(note->object, view.get());
    EXPECT_EQ(note->userInfo[kAppKey].asString(), flat[1]->path());
    EXPECT_EQ(rectFromValue(note->userInfo[kRectKey]), cell);
    EXPECT_EQ(view->selectedCoords(), (Coords{0, 1, 0, kNotFound, kNotFound}));
}

TEST_F(SelectionTest, MovingFromACellIntoAMarginPostsWithoutUserInfoAndRedrawsBoth) {
    showFlatGrid();
    const Rect cell = view->cellAt(0, 0).rect;
    moveTo(Point{cell.midX(), cell.midY()});
    // Created after the move into the cell, so the post of that first selection is not counted.
    NotificationRecorder selected({kSelectedAppChangedNotification});
    host.clearRecords();

    moveTo(Point{cell.midX(), view->viewSize().height - 2});  // the top margin strip

    ASSERT_EQ(selected.count(kSelectedAppChangedNotification), 1u);
    EXPECT_TRUE(selected.last(kSelectedAppChangedNotification)->userInfo.isNull());
    // The cell that was left and the margin that was entered each need a redraw, one to lose its
    // highlight and the other to gain it.
    EXPECT_TRUE(host.redrew(cell));
    EXPECT_TRUE(host.redrew(view->marginRects()[GridMargin::Top]));
    EXPECT_EQ(view->selectedCoords().margin, GridMargin::Top);
}

// The previous place is overwritten on every selection, even one that changes nothing: after (0,0)
// and (0,1) it is (0,0), and choosing (0,1) again makes it (0,1). Code that compares old with
// current can then see that nothing moved.
TEST_F(SelectionTest, SelectingTheSamePlaceTwiceMakesThePreviousEqualTheCurrent) {
    showFlatGrid();
    view->selectCoords(Coords::cell(0, 0));
    view->selectCoords(Coords::cell(0, 1));
    EXPECT_EQ(view->oldSelectedCoords(), Coords::cell(0, 0));
    view->selectCoords(Coords::cell(0, 1));
    EXPECT_EQ(view->oldSelectedCoords(), Coords::cell(0, 1));
    EXPECT_EQ(view->selectedCoords(), Coords::cell(0, 1));
}

TEST_F(SelectionTest, MouseExitedClearsTheSelection) {
    showFlatGrid();
    view->selectCoords(Coords::cell(0, 0));
    NotificationRecorder selected({kSelectedAppChangedNotification});
    // Leaving the view counts as a change of selection, so observers get one post and can drop
    // what they show for the old cell.
    view->mouseExited();
    EXPECT_TRUE(view->selectedCoords().isEmpty());
    EXPECT_EQ(selected.count(kSelectedAppChangedNotification), 1u);
}

TEST_F(SelectionTest, MousePointsAreConvertedFromTheWindow) {
    showFlatGrid();
    host.windowOffset = Point{100, 50};
    const Rect cell = view->cellAt(1, 0).rect;
    // The offset is added to the cell's centre here and the view has to take it off again; without
    // the conversion the point would be 100 to the right and 50 off vertically.
    moveTo(Point{cell.midX() + 100, cell.midY() + 50});
    EXPECT_EQ(view->selectedCoords().row, 1u);
    EXPECT_EQ(view->selectedCoords().col, 0u);
}

// One row of the mapping: the orientation preference and the Option key decide which group is
// shown for the one requested.
struct GroupCase {
    std::int64_t orientation;
    bool option;
    std::int64_t requested, shown;
};

class GroupMappingTest : public SelectionTest, public ::testing::WithParamInterface<GroupCase> {};

// Only the shown group is mapped. The requested one stays as it was given, both in the view and in
// the saved preference, so a mapped number never becomes the next request. The orientation is set
// before makeView, so the view has it from the start.
TEST_P(GroupMappingTest, RequestedGroupToShownGroup) {
    const GroupCase& c = GetParam();
    prefs.setInteger("groupOrientation", c.orientation);
    makeView(AppGroup::Running);
    view->setGroupToShow(c.requested);
    if (c.option) flagsChanged(ModifierFlag::Option);
    EXPECT_EQ(view->groupShown(), c.shown);
    EXPECT_EQ(view->groupToShow(), c.requested);
    EXPECT_EQ(prefs.integerForKey("groupShownWhenWindowClosed"), c.requested);
}

// Group 1 shows the range: it becomes 5 with orientation 2 and Option, 2 with orientation 0 alone,
// and 6 with orientation 0 and Option. Some pairs map to themselves, such as 3 with orientation 2
// and Option, or 8 with orientation 2 and no key.
INSTANTIATE_TEST_SUITE_P(Groups, GroupMappingTest,
                         ::testing::Values(GroupCase{2, true, 1, 5}, GroupCase{2, true, 2, 6}, GroupCase{2, true, 3, 3},
                                           GroupCase{0, false, 8, 9}, GroupCase{0, false, 1, 2},
                                           GroupCase{0, false, 3, 4}, GroupCase{0, true, 1, 6},
                                           GroupCase{2, false, 8, 8}, GroupCase{1, false, 0, 0}));

TEST_F(SelectionTest, ReleasingOptionShowsTheRequestedGroupAgain) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::Included);
    flagsChanged(ModifierFlag::Option);
    EXPECT_EQ(view->groupShown(), AppGroup::Total);
    flagsChanged(0);
    EXPECT_EQ(view->groupShown(), AppGroup::Included);
}

// With the panel not key, neither the stored key state nor the shown group may change, even though
// the notification still arrives.
TEST_F(SelectionTest, ModifierChangesAreIgnoredUnlessThePanelIsKey) {
    makeView(AppGroup::Included);
    host.keyWindow = false;
    flagsChanged(ModifierFlag::Option);
    EXPECT_FALSE(view->optionKeyDown());
    EXPECT_EQ(view->groupShown(), AppGroup::Included);
}

TEST_F(SelectionTest, ModifierChangeWithoutAnEventReadsTheHardwareState) {
    makeView(AppGroup::Included);
    host.hardwareModifiers = HardwareModifier::Option | HardwareModifier::Command;
    // With no event to read, the view falls back to the hardware state, and the result goes the
    // same way as an event's flags: Option is down, so Included turns into Total.
    view->modifierKeysChanged(nullptr);
    EXPECT_TRUE(view->optionKeyDown());
    EXPECT_TRUE(view->commandKeyDown());
    EXPECT_FALSE(view->shiftKeyDown());
    EXPECT_EQ(view->groupShown(), AppGroup::Total);
}

TEST_F(SelectionTest, ModifierFlagsAreReadBitByBit) {
    makeView(AppGroup::Running);
    using Reader = bool (LMIconView::*)() const;
    const std::pair<std::uint64_t, Reader> bits[] = {{ModifierFlag::Shift, &LMIconView::shiftKeyDown},
                                                     {ModifierFlag::Control, &LMIconView::controlKeyDown},
                                                     {ModifierFlag::Option, &LMIconView::optionKeyDown},
                                                     {ModifierFlag::Command, &LMIconView::commandKeyDown},
                                                     {ModifierFlag::Function, &LMIconView::functionKeyDown}};
    for (auto [bit, reader] : bits) {
        view->readModifierKeysFromEvent(bit);
        // Each of the five flags is read alone and checked against all five readers, 25 checks in
        // all. This catches a reader testing the wrong bit, and also a key left down from the flag
        // read before.
        for (auto [other, otherReader] : bits) EXPECT_EQ((view.get()->*otherReader)(), other == bit) << std::hex << bit;
    }
    host.eventModifierFlags = ModifierFlag::Shift;
    view->readModifierKeysFromEvent(std::nullopt);  // the current event's flags
    EXPECT_TRUE(view->shiftKeyDown());
}

// The layout comes on release, not on press, and the lost selection is the sign of it. The cursor
// depends on both Shift and the shown group, which is why the last step repeats the key press in
// the Running group.
TEST_F(SelectionTest, ReleasingShiftLaysOutAgainAndTheCursorFollowsShift) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    view->selectCoords(Coords::cell(0, 0));
    flagsChanged(ModifierFlag::Shift);
    EXPECT_EQ(host.cursors.back(), GridCursor::DisappearingItem);
    EXPECT_FALSE(view->selectedCoords().isEmpty());  // pressing Shift lays nothing out

    NotificationRecorder resized({kSubviewNeedsResizingNotification});
    flagsChanged(0);
    EXPECT_TRUE(view->selectedCoords().isEmpty());  // a layout clears the selection
    EXPECT_EQ(host.cursors.back(), GridCursor::Arrow);

    view->setGroupToShow(AppGroup::Running);
    flagsChanged(ModifierFlag::Shift);
    EXPECT_EQ(host.cursors.back(), GridCursor::Arrow);  // nothing to remove from the Running group
}

// The selection serves as the probe: a layout would clear it, so its survival together with
// exactly one whole redraw shows that the key only repaints.
TEST_F(SelectionTest, FunctionKeyRedrawsWithoutLayingOut) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    view->selectCoords(Coords::cell(0, 0));
    host.clearRecords();
    flagsChanged(ModifierFlag::Function);
    EXPECT_EQ(host.wholeRedraws, 1);
    EXPECT_FALSE(view->selectedCoords().isEmpty());
}

TEST_F(SelectionTest, SwitchingTheGroupResetsTheViewAndSendsTheFilter) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    type(U"ap");
    view->selectCoords(Coords::cell(0, 0));
    // Started after the typing, whose own filter posts would otherwise be counted with the one
    // sent by the switch.
    NotificationRecorder filter({kFilterStringChangedNotification});
    view->setGroupToShow(AppGroup::Total);
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_TRUE(view->selectedCoords().isEmpty());
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 1u);

    filter.clear();
    view->setGroupToShow(AppGroup::Total);  // already shown: nothing happens
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 0u);
}

TEST_F(SelectionTest, CommandEqualsAndMinusAddAndRemoveRowsOfBunches) {
    host.maxSize = Size{1624, 1024};
    scanFound(bunchesOfSizes({5, 3, 1}));
    makeView(AppGroup::Total);
    ASSERT_EQ(view->rowCount(), 3u);
    NotificationRecorder resized({kSubviewNeedsResizingNotification});
    struct Step {
        char32_t key;
        std::uint64_t rows, cols;
    };
    // Columns are the sum over the bunches of 5, 3 and 1, each rounded up to whole columns. Four
    // rows give 2+1+1 = 4, three rows also 4, two rows 3+2+1 = 6 and one row 5+3+1 = 9. The second
    // minus at one row stays at 1 by 9, since the rows do not go below one.
    const Step steps[] = {{U'=', 4, 4}, {U'-', 3, 4}, {U'-', 2, 6}, {U'-', 1, 9}, {U'-', 1, 9}, {U'=', 2, 6}};
    for (const Step& s : steps) {
        EXPECT_TRUE(view->performKeyEquivalent(command(s.key)));
        EXPECT_EQ(view->rowCount(), s.rows);
        EXPECT_EQ(view->colCount(), s.cols);
    }
    // Every key press asks for a resize, including the one at a single row that changes nothing,
    // hence six posts for six steps.
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), std::size(steps));
    EXPECT_EQ(host.frame, view->viewSize());
}

// Here the bunches are stacked as bands, so the keys change the columns and the rows follow. With
// four columns the bunch of 5 needs two rows; with five it fits in one.
TEST_F(SelectionTest, CommandEqualsWithBandsOfRowsAddsAColumn) {
    host.maxSize = Size{624, 1024};
    prefs.setInteger("groupOrientation", 1);
    prefs.setInteger("iconReadingOrder", 2);
    scanFound(bunchesOfSizes({5, 3, 1}));
    makeView(AppGroup::Total);
    ASSERT_EQ(view->colCount(), 3u);
    EXPECT_TRUE(view->performKeyEquivalent(command(U'=')));
    EXPECT_EQ(view->colCount(), 4u);
    EXPECT_EQ(view->rowCount(), 4u);  // 2 + 1 + 1 rows
    EXPECT_TRUE(view->performKeyEquivalent(command(U'=')));
    EXPECT_EQ(view->rowCount(), 3u);  // every bunch in one row of 5
}

// Returning false leaves the key equivalent unhandled, so it can go on to something else. The
// Running group has no bunches to reshape, so size and layout must stay untouched as well.
TEST_F(SelectionTest, CommandEqualsOutsideBunchedGroupsIsNotUsed) {
    workspace.addRunning("/apps/Terminal.desktop");
    makeView(AppGroup::Running);
    const std::uint64_t rows = view->rowCount(), cols = view->colCount();
    NotificationRecorder resized({kSubviewNeedsResizingNotification});
    EXPECT_FALSE(view->performKeyEquivalent(command(U'=')));
    EXPECT_FALSE(view->performKeyEquivalent(command(U'-')));
    EXPECT_EQ(view->rowCount(), rows);
    EXPECT_EQ(view->colCount(), cols);
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), 0u);
}

// The key is reported as used in both sort orders, but flips the spectrums only when the order is
// 2. The preference changes after the view is made, so it has to be read at the key press. Losing
// first responder turns the spectrums off again.
TEST_F(SelectionTest, CommandBackquoteTogglesSpectrumsOnlyWhenSortedByColour) {
    makeView(AppGroup::Included);
    prefs.setInteger("groupContentsSortOrder", 1);
    EXPECT_TRUE(view->performKeyEquivalent(command(U'`')));
    EXPECT_FALSE(view->showIconSpectrums());
    prefs.setInteger("groupContentsSortOrder", 2);
    EXPECT_TRUE(view->performKeyEquivalent(command(U'`')));
    EXPECT_TRUE(view->showIconSpectrums());
    EXPECT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(view->showIconSpectrums());
}

TEST_F(SelectionTest, EscapeAndCommandPeriodCancelANonEmptyFilter) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    struct Case {
        KeyEvent event;
        const char* what;
    };
    const Case cases[] = {{key(KeyCharacter::Escape), "Escape"}, {command(U'.'), "Command-period"}};
    // Typing again in each round is needed because the case before left the filter empty. The
    // second press of the same key finds nothing to cancel and is left unhandled.
    for (const Case& c : cases) {
        type(U"ap");
        EXPECT_TRUE(view->performKeyEquivalent(c.event)) << c.what;
        EXPECT_EQ(view->filterSubstring(), "") << c.what;
        EXPECT_FALSE(view->performKeyEquivalent(c.event)) << c.what << " on an empty filter";
    }
    EXPECT_FALSE(view->performKeyEquivalent(key(KeyCharacter::Escape, ModifierFlag::Command)));
    EXPECT_FALSE(view->performKeyEquivalent(command(U'x')));
    EXPECT_FALSE(view->performKeyEquivalent(key(U'=')));  // no Command
}

}  // namespace
}  // namespace lumo::testing
