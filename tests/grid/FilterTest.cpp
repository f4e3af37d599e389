// Type-to-filter: keys, the one-second accumulation, matching, Return.

#include <algorithm>

#include "fakes/GridFixture.h"
#include "fakes/NotificationRecorder.h"
#include "grid/FilterText.h"
#include "support/Unicode.h"

namespace lumo::testing {
namespace {

// The tests drive the view with key events and move time by hand through the loop, then read the
// result from the view, the fake host and the notifications.
class FilterTest : public GridFixture {
protected:
    void SetUp() override {
        shown = apps({"Safari", "Preview", "System Settings", "Calendar", "Mail"});
        scanFound({shown});
        makeView(AppGroup::TotalFlat);
    }
    // Asks the view about one record after another, so the names come in the order of the shown
    // list, not in the order of the cells.
    std::vector<std::string> visibleNames() const {
        std::vector<std::string> names;
        for (const LMAppRef& app : shown)
            if (!view->isAppKeyFilteredOut(app.get())) names.push_back(app->name());
        return names;
    }
    // The applications whose whole cell lies in a rectangle the view asked to redraw.
    std::vector<std::string> redrawnNames() const {
        // A cell cut by a redraw rectangle does not count, since part of its icon would keep the
        // old look. Two rectangles that cover a cell only together do not count either.
        std::vector<std::string> names;
        for (const LMAppRef& app : shown) {
            const Rect cell = view->rectOfApp(app.get());
            if (std::any_of(host.redrawnRects.begin(), host.redrawnRects.end(),
                            [&](const Rect& r) { return containsRect(r, cell); }))
                names.push_back(app->name());
        }
        return names;
    }
    using Names = std::vector<std::string>;
    AppList shown;
};

TEST_F(FilterTest, OneLetterMatchesKeyLettersTwoMatchNames) {
    view->handleKeyDown(key(U's'));
    EXPECT_EQ(visibleNames(), (Names{"Safari", "System Settings"}));
    // 0.9 s stays inside the second, so the next letter is added to the "s" and does not replace
    // it.
    loop.advance(0.9);
    view->handleKeyDown(key(U'a'));
    EXPECT_EQ(view->filterSubstring(), "sa");
    EXPECT_EQ(visibleNames(), (Names{"Safari"}));
    // A null record, as an empty cell has, is not filtered out even while a filter is in force.
    EXPECT_FALSE(view->isAppKeyFilteredOut(nullptr));
}

TEST_F(FilterTest, ASecondOfSilenceStartsANewFilter) {
    view->handleKeyDown(key(U's'));
    // Exactly one second is enough for the timer to run out.
    loop.advance(1.0);
    EXPECT_EQ(view->filterSubstring(), "s");  // the string stays on display after the timer
    EXPECT_EQ(visibleNames(), (Names{"Safari", "System Settings"}));
    // The timer has run out, so t starts a new string. Within the second it would have made "st".
    view->handleKeyDown(key(U't'));
    EXPECT_EQ(view->filterSubstring(), "t");
}

TEST_F(FilterTest, KeysEditTheString) {
    struct Case {
        std::u32string keys;
        const char* filter;
        const char* what;
    };
    const Case cases[] = {
        {U" ", "", "a leading space adds nothing"},
        {U"a  b", "a b", "white space collapses to one space"},
        {U"a\tb", "a b", "a tab is white space"},
        {U"SaF", "saf", "letters are kept in lower case"},
        {U"x7", "x7", "digits count"},
        {U"\u00C9t\u00E9", "\u00E9t\u00E9", "letters beyond ASCII"},
        {U"ab\x7F", "a", "Delete removes the last character"},
        {U"\u00E9\x7F", "", "Delete removes a whole character"},
        {U"\x7F", "", "Delete on an empty string"},
    };
    for (const Case& c : cases) {
        // The reset empties the string and the two seconds outlast any timer still running, so no
        // case adds to the one before.
        view->resetFilterSubstring();
        loop.advance(2);
        type(c.keys);
        EXPECT_EQ(view->filterSubstring(), c.filter) << c.what;
    }
}

TEST_F(FilterTest, UsedKeysAreAnnouncedAndOthersPassOn) {
    NotificationRecorder filter({kFilterStringChangedNotification});
    struct Case {
        KeyEvent event;
        bool used;
        const char* what;
    };
    // A key counts as used even if it leaves the string as it was, and then it is announced too. A
    // held key is used for Delete but not for a letter.
    const Case cases[] = {
        {key(U' '), true, "a space on an empty string is still used"},
        {key(KeyCharacter::Delete), true, "Delete on an empty string"},
        {key(KeyCharacter::UpArrow), false, "an arrow key"},
        {key(KeyCharacter::Tab), true, "Tab is white space"},
        {key(KeyCharacter::BackTab), false, "back-tab"},
        {key(U'/'), false, "punctuation"},
        {key(U'q', 0, true), false, "a held letter"},
        {key(KeyCharacter::Delete, 0, true), true, "a held Delete"},
    };
    for (const Case& c : cases) {
        // Clearing for each key makes the count below that key's own: one notification if used,
        // none if not.
        filter.clear();
        EXPECT_EQ(view->handleKeyDown(c.event), c.used) << c.what;
        EXPECT_EQ(filter.count(kFilterStringChangedNotification), c.used ? 1u : 0u) << c.what;
    }
    // An event that carries more than one character is refused, even when both are letters.
    KeyEvent twoCharacters = key(U'a');
    twoCharacters.charactersIgnoringModifiers = U"ab";
    EXPECT_FALSE(view->handleKeyDown(twoCharacters));
}

TEST_F(FilterTest, NotificationCarriesTheStringAndTheInterval) {
    NotificationRecorder filter({kFilterStringChangedNotification});
    type(U"ma");
    const Notification* note = filter.last(kFilterStringChangedNotification);
    // Must stop the test here, because the lines below read through the pointer.
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->object, view.get());
    EXPECT_EQ(note->userInfo[kFilterStringKey].asString(), "ma");
    EXPECT_DOUBLE_EQ(note->userInfo[kResetIntervalKey].toReal(), 1.0);
}

TEST_F(FilterTest, HeldDeleteRepeats) {
    type(U"abc");
    // Two repeats take "abc" to "ab" and then to "a". A held letter, tried next, adds nothing.
    view->handleKeyDown(key(KeyCharacter::Delete, 0, true));
    view->handleKeyDown(key(KeyCharacter::Delete, 0, true));
    EXPECT_EQ(view->filterSubstring(), "a");
    view->handleKeyDown(key(U'x', 0, true));
    EXPECT_EQ(view->filterSubstring(), "a");
}

TEST_F(FilterTest, AnUnusedKeyAfterTheTimerStillEmptiesTheString) {
    type(U"ma");
    // Past the second the old string is only on display. The next key drops it first, and that
    // happens even though the slash itself is not used and the call returns false.
    loop.advance(1.5);
    EXPECT_FALSE(view->handleKeyDown(key(U'/')));
    EXPECT_EQ(view->filterSubstring(), "");
}

TEST_F(FilterTest, AnUnusedKeyThatEmptiesTheStringRedrawsAndAnnouncesIt) {
    type(U"ma");
    loop.advance(1.5);
    // Typing has already caused redraws and notifications. Clearing the records and creating the
    // recorder only now leaves just what the arrow key causes.
    host.clearRecords();
    NotificationRecorder filter({kFilterStringChangedNotification});
    EXPECT_FALSE(view->handleKeyDown(key(KeyCharacter::UpArrow)));
    EXPECT_EQ(view->filterSubstring(), "");
    // No icon may stay faded under an empty string.
    EXPECT_EQ(redrawnNames(), (Names{"Safari", "Preview", "System Settings", "Calendar"}));
    ASSERT_EQ(filter.count(kFilterStringChangedNotification), 1u);
    EXPECT_EQ(filter.last(kFilterStringChangedNotification)->userInfo[kFilterStringKey], Value(""));
    // With nothing left to clear, a second unused key says nothing.
    EXPECT_FALSE(view->handleKeyDown(key(KeyCharacter::DownArrow)));
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 1u);
}

TEST_F(FilterTest, CtrlWithALetterIsACommandNeverTyped) {
    type(U"m");
    NotificationRecorder filter({kFilterStringChangedNotification});
    // ModifierFlag::Command is the flag these tests pass for Ctrl. The space is included because
    // it would otherwise count as a used key.
    for (char32_t c : {U'a', U'w', U'q', U' '}) EXPECT_FALSE(view->handleKeyDown(key(c, ModifierFlag::Command)));
    EXPECT_EQ(view->filterSubstring(), "m");
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 0u);
    // Shift is no command: it types the capital, in lower case.
    EXPECT_TRUE(view->handleKeyDown(key(U'A', ModifierFlag::Shift)));
    // No time has passed since the m, so the letter is added to it.
    EXPECT_EQ(view->filterSubstring(), "ma");
}

TEST_F(FilterTest, ReturnWithSeveralMatchesOnlyRestartsTheTimer) {
    type(U"s");
    // Return comes before the second is over and starts it afresh. Without that the timer would
    // have run out at 1.0 s, and the check at 1.6 s would find it stopped.
    loop.advance(0.8);
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return)));
    EXPECT_EQ(view->filterSubstring(), "s");
    loop.advance(0.8);  // 1.6 s after the letter, 0.8 s after Return
    EXPECT_TRUE(view->isFilterSubstringTimerRunning());
    // "s" leaves Safari and System Settings, so there is no single application to open: nothing is
    // launched and the panel stays.
    EXPECT_EQ(host.hides, 0);
    EXPECT_TRUE(workspace.launches().empty());
}

TEST_F(FilterTest, CancelEmptiesANonEmptyFilter) {
    // With nothing to empty, cancel reports that it was not used.
    EXPECT_FALSE(view->handleCancelOperation());
    type(U"ma");
    NotificationRecorder filter({kFilterStringChangedNotification});
    host.clearRecords();
    EXPECT_TRUE(view->handleCancelOperation());
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 1u);
    // Under "ma" Mail alone was not faded. The other four change their look when the string is
    // emptied, so only their cells need a redraw.
    EXPECT_EQ(redrawnNames(), (Names{"Safari", "Preview", "System Settings", "Calendar"}));
}

TEST_F(FilterTest, MatchingListFollowsTheShownOrderBunchAfterBunch) {
    // Three bunches with one or more matches each, so that a list ordered by anything but bunch
    // and place would show.
    const AppColumns bunches{apps({"Maps", "Safari"}), apps({"Mail"}), apps({"Music", "Notes"})};
    scanFound(bunches);
    view->setGroupToShow(AppGroup::Total);
    type(U"m");
    const std::optional<AppList> matching = view->keyFilteredApps1D();
    ASSERT_TRUE(matching);
    // Maps, Mail and Music, one from each bunch. Safari and Notes have no m to match.
    EXPECT_EQ(*matching, (AppList{bunches[0][0], bunches[1][0], bunches[2][0]}));

    // For a group without records the result is no list at all, not an empty one.
    view->setGroupToShow(AppGroup::Favorites);  // empty
    EXPECT_FALSE(view->keyFilteredApps1D());
}

// The name match, against the plain Unicode search it must agree with.
TEST(FilterNeedleTest, MatchesNamesIgnoringCase) {
    struct Case {
        const char* name;
        const char* filter;
        bool found;
    };
    // "m s" matches across the gap between two words. The folded cases show that lengths in
    // characters prove nothing: "strasse" has seven letters and is found in a name of six.
    const Case cases[] = {
        {"Safari", "sa", true},
        {"Preview", "sa", false},
        {"System Settings", "m s", true},
        {"TextEdit", "xte", true},
        {"\u00C4rzte", "\u00E4r", true},     // non-ASCII on both sides
        {"\u212Aelvin", "ke", true},          // KELVIN SIGN folds to k
        {"Stra\u00DFe", "strasse", true},     // sharp s folds to ss
        {"Mail", "\u00E4", false},            // a non-ASCII filter in an ASCII name
        {"Calendar", "calendars", false},
    };
    for (const Case& c : cases) {
        // Both searches are held to the written answer, not just to each other, so an error they
        // share would still show.
        EXPECT_EQ(FilterNeedle(c.filter).isFoundIn(c.name), c.found) << c.name << " / " << c.filter;
        EXPECT_EQ(containsCaseInsensitive(c.name, c.filter), c.found) << c.name << " / " << c.filter;
    }
}

}  // namespace
}  // namespace lumo::testing

namespace lumo::testing {
namespace {

// The keys kept beside the table must answer as the records do.
class CellFilterKeysTest : public GridFixture {
protected:
    // Covers the whole table, empty cells included. Those hand a null record to the second call,
    // so the cell must answer false there as well.
    void expectCellsAgreeWithRecords(const char* filter) {
        for (std::uint64_t r = 0; r < view->rowCount(); ++r)
            for (std::uint64_t c = 0; c < view->colCount(); ++c)
                EXPECT_EQ(view->isCellKeyFilteredOut(r, c), view->isAppKeyFilteredOut(view->cellAt(r, c).app.get()))
                    << "filter \"" << filter << "\" cell " << r << "," << c;
    }
    // The pause ends a running timer and gives the loop a chance to do its idle work, so keys may
    // already be taken when the text arrives. The reset must come before typing, or the text could
    // be added to the old string.
    void setFilter(const std::u32string& text) {
        loop.advance(2);
        view->resetFilterSubstring();
        type(text);
    }
};

TEST_F(CellFilterKeysTest, CellsAnswerAsTheirRecordsForEveryKindOfFilter) {
    scanFound({apps({"Safari", "System Settings", "\u00C4rzte Kalender", "\u212Aelvin", "TextEdit", "Mail", "iTunes"})});
    makeView(AppGroup::TotalFlat);
    // The keys are typed as UTF-32, and the second text is the same filter for the failure
    // message. Single characters go by a record's letters, longer filters by its name, so both
    // ways are covered, with ASCII and other letters.
    const std::pair<std::u32string, const char*> filters[] = {
        {U"s", "s"}, {U"t", "t"}, {U"\u00E4", "\u00E4"}, {U"sa", "sa"}, {U"m s", "m s"},
        {U"\u00E4r", "\u00E4r"}, {U"ke", "ke"}, {U"tun", "tun"}, {U"x", "x"}};
    for (const auto& [keys, name] : filters) {
        setFilter(keys);
        expectCellsAgreeWithRecords(name);
    }
    // The row just past the last one must answer false and not read beyond the table.
    EXPECT_FALSE(view->isCellKeyFilteredOut(view->rowCount(), 0));
}

TEST_F(CellFilterKeysTest, KeysStayRightWhileCellsChangeRecordsManyTimes) {
    AppList list;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "Application number " + std::to_string(i) + " with a long name";
        list.push_back(catalog->appForPath("/apps/" + name + ".desktop"));
        list.back()->findLetters();
    }
    scanFound({list});
    makeView(AppGroup::TotalFlat);
    // Each round puts other records into the cells, so their names are taken again.
    for (int round = 0; round < 5; ++round) {
        // The list moves on by 1001 places a round, so against the first order it is shifted by
        // 1001, 2002, 3, 1004 and 2005. No round returns to an earlier order, so keys left from
        // one would be wrong.
        std::rotate(list.begin(), list.begin() + 1001, list.end());
        scanFound({list});
        // The space and w pin the digit to the end of the number: "17 with" matches, "71 with"
        // does not. That gives one number in ten, 300 of 3000.
        setFilter(U"7 w");
        std::size_t matching = 0;
        for (std::uint64_t r = 0; r < view->rowCount(); ++r)
            for (std::uint64_t c = 0; c < view->colCount(); ++c) {
                const LMAppRef& app = view->cellAt(r, c).app;
                const bool out = view->isCellKeyFilteredOut(r, c);
                ASSERT_EQ(out, view->isAppKeyFilteredOut(app.get())) << "round " << round << " cell " << r << "," << c;
                // Empty cells are not filtered out either, so they have to be left out of the
                // count by hand.
                matching += app && !out;
            }
        EXPECT_EQ(matching, 300u) << "round " << round;  // the numbers ending in 7
        // A second look reads the keys kept from the first.
        expectCellsAgreeWithRecords("7 w");
    }
}

// The keys are taken while the loop is idle after a layout, so that the first key reads
// no records; a layout that puts other records in the cells takes theirs again.
TEST_F(CellFilterKeysTest, KeysAreTakenAheadOfTheFirstKeyAfterEachLayout) {
    AppList list;
    for (int i = 0; i < 3000; ++i) {
        list.push_back(catalog->appForPath("/apps/Tool " + std::to_string(i) + ".desktop"));
        list.back()->findLetters();
    }
    scanFound({list});
    makeView(AppGroup::TotalFlat);
    // Advancing by nothing lets the idle work run without moving the clock.
    loop.advance(0);
    EXPECT_EQ(view->preparedFilterKeyCount(), list.size());

    // Half the records go: their cells empty or take the others, and the keys follow.
    list.resize(1500);
    // Reversing as well as shortening puts Tool 1499 first where Tool 0 was, so the cells that
    // stay filled need new keys too.
    std::reverse(list.begin(), list.end());
    scanFound({list});
    loop.advance(0);
    // The count has to fall to 1500. Keys left behind for cells now empty would keep it higher.
    EXPECT_EQ(view->preparedFilterKeyCount(), list.size());
    setFilter(U"1");
    expectCellsAgreeWithRecords("1");
    // Runs over the end of the word into the number, so it goes by the name: Tool 14, 140 to 149
    // and 1400 to 1499 match.
    setFilter(U"ol 14");
    expectCellsAgreeWithRecords("ol 14");
}

TEST_F(CellFilterKeysTest, KeysFollowTheLayoutAndTheRecordsLetters) {
    AppList list;
    for (const char* name : {"Safari", "Mail", "Maps", "Notes", "Music", "Photos"})
        list.push_back(catalog->appForPath(std::string("/apps/") + name + ".desktop"));  // letters not found yet
    scanFound({list});
    makeView(AppGroup::TotalFlat);
    setFilter(U"m");
    const Coords mail = view->coordsOfApp(list[1].get());
    // A one-letter filter goes by the letters found for a record. Mail has none yet, so it is
    // filtered out although its name starts with m.
    EXPECT_TRUE(view->isCellKeyFilteredOut(mail.row, mail.col));

    // The letters are found later, as the icon loads do it; nothing announces that.
    for (const LMAppRef& app : list) app->findLetters();
    // Same cell, same filter, no new layout: the answer must change just because the record now
    // has its letters. A key kept from before without a check would still say filtered out.
    EXPECT_FALSE(view->isCellKeyFilteredOut(mail.row, mail.col));
    expectCellsAgreeWithRecords("m");

    // Another shape puts the records in other cells.
    host.maxSize = Size{2000, 200};
    // The filter is not typed again here, so the "m" in force has to be answered correctly for the
    // new arrangement of cells.
    view->resizeViewForced(false);
    expectCellsAgreeWithRecords("m");
    view->setGroupToShow(AppGroup::Total);
    setFilter(U"m");
    expectCellsAgreeWithRecords("m");
}

}  // namespace
}  // namespace lumo::testing
