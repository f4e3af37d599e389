// Groups too large for the screen at the smallest icons: the panel gives the grid
// what the screen allows and the grid scrolls inside it. Scrolling moves the part
// shown, never the layout; only what is on screen can be pointed at.

#include <algorithm>

#include "fakes/GridFixture.h"
#include "fakes/NotificationRecorder.h"
#include "grid/IconGridPainter.h"
#include "support/PreferenceTable.h"
#include "support/RecordingCanvas.h"

namespace lumo::testing {
namespace {

// Lays out groups of thousands of applications under this screen limit, scrolls them by offset,
// page, key or filter match, and compares the part shown with the layout. The fixture sets the
// limit before a view is made; the tests then fill the scan and make the view, in that order. Two
// vertical directions are in play: the scroll offset counts down from the top of the group, while
// view coordinates grow upward from the bottom. At offset 0 the visible rectangle therefore
// touches the view's full height, and at the far end its minY is 0. Cell rectangles are in view
// coordinates and stay put while scrolling.
constexpr Size kScreenArea{1000, 700};

class ScrolledGridTest : public GridFixture {
protected:
    // Set in the constructor, so the limit is already in force when a test makes its first view.
    ScrolledGridTest() {
        frameFollowsPanel = true;
        host.maxSize = kScreenArea;
    }
    // The scan is filled before the view is made from it. The list is kept in all, whose order is
    // the cell order of a flat group: index = row * columns + column.
    void showFlat(std::size_t count) {
        all = numberedApps(count);
        scanFound({all});
        makeView(AppGroup::TotalFlat);
    }
    // The application whose cell holds a point of the view, through the hit test.
    LMAppRef appUnder(Point viewPoint) const { return view->appAtPoint(viewPoint); }
    // The centre of the frame on screen, in view coordinates.
    Point centreShown() const {
        const Rect shown = view->visibleRect();
        return Point{shown.midX(), shown.midY()};
    }
    // Returns all.size() when the application is not in the list, which includes the null that the
    // hit test gives off screen. Callers check for that before calculating with the index.
    std::size_t indexOf(const LMAppRef& app) const {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == app) return i;
        return all.size();
    }

    AppList all;
};

TEST_F(ScrolledGridTest, TenThousandTakeTheScreensWidthAndScrollUpAndDown) {
    showFlat(10000);
    const Size shown = view->visibleSize();
    EXPECT_LE(shown.width, kScreenArea.width);
    EXPECT_EQ(shown.height, kScreenArea.height);
    EXPECT_EQ(host.frame, shown) << "the panel takes the largest frame the screen allows";
    EXPECT_EQ(view->iconWidth(), LMIconView::kMinimumIconWidth);
    EXPECT_EQ(view->scrollRange().width, 0) << "a flat list scrolls in one direction only";
    EXPECT_GT(view->scrollRange().height, 0);
    EXPECT_TRUE(view->isScrollable());
    // Every application has its cell: nothing is cut away.
    const std::uint64_t last = all.size() - 1;
    EXPECT_EQ(view->cellAt(last / view->colCount(), last % view->colCount()).app, all.back());
    EXPECT_EQ(view->scrollOffset(), (Point{0, 0})) << "a group opens at its top";
    // View coordinates grow upward, so being at the top means that the visible rectangle ends at
    // the view's full height.
    EXPECT_EQ(view->visibleRect().maxY(), view->viewSize().height);
}

TEST_F(ScrolledGridTest, BunchedGroupsAlsoTakeTheScreensWidthAndScrollUpAndDown) {
    struct Case {
        const char* what;
        std::int64_t orientation;
        std::vector<std::size_t> bunches;
        bool sideways = false;  // more bunches than the width holds, side by side: it scrolls both ways
    };
    // Most rows share a total of 10000, so the split into bunches and the orientation make the
    // difference. Forty bunches of 250 need sideways scrolling where one bunch of 10000 does not.
    const Case cases[] = {
        {"one bunch in columns", 2, {10000}},
        {"a few bunches in columns", 2, {4000, 3000, 2500, 500}},
        {"fifteen bunches in columns", 2, std::vector<std::size_t>(15, 500)},
        {"forty bunches in columns", 2, std::vector<std::size_t>(40, 250), true},
        {"one bunch too large for the width at the table's height", 2, {20000}, true},
        {"one bunch in rows", 1, {10000}},
        {"a few bunches in rows", 1, {4000, 3000, 2500, 500}},
    };
    for (const Case& c : cases) {
        // The preference is written before the view is made. The check on groupOrientation() below
        // proves that it was taken up; otherwise the rows labelled "in rows" could pass while laid
        // out in columns.
        prefs.setInteger("groupOrientation", c.orientation);
        const AppColumns bunches = bunchesOfSizes(c.bunches);
        scanFound(bunches);
        makeView(AppGroup::Total);
        EXPECT_EQ(storedValue(view->groupOrientation()), c.orientation) << c.what;
        EXPECT_EQ(view->scrollRange().width > 0, c.sideways) << c.what;
        EXPECT_GT(view->scrollRange().height, 0) << c.what;
        EXPECT_EQ(host.frame.height, kScreenArea.height) << c.what;
        EXPECT_EQ(view->bunchCount(), c.bunches.size()) << c.what << ": no bunch is cut away";
        // The last application of the last bunch has its cell.
        EXPECT_TRUE(view->coordsOfApp(bunches.back().back().get()).hasCell()) << c.what;
        // The bottom row holds applications: no band of empty rows to scroll through.
        bool bottomRowUsed = false;
        // Bunches need not fill the bottom row from end to end, so one occupied cell in it is
        // enough.
        for (std::uint64_t col = 0; col < view->colCount(); ++col)
            bottomRowUsed = bottomRowUsed || view->cellAt(view->rowCount() - 1, col).app != nullptr;
        EXPECT_TRUE(bottomRowUsed) << c.what;
    }
}

TEST_F(ScrolledGridTest, TwentyThousandStayWithinTheTableAndCanAllBeReached) {
    showFlat(20000);
    // Rows and columns are each bounded by the table's size. With the rows capped, the remaining
    // applications go into further columns, which is why this flat list scrolls sideways although
    // ten thousand do not.
    ASSERT_LE(view->rowCount(), kLookupTableSize);
    ASSERT_LE(view->colCount(), kLookupTableSize);
    EXPECT_GE(view->rowCount() * view->colCount(), all.size());
    const std::uint64_t last = all.size() - 1;
    const Rect lastCell = view->rectOfCellForRow(last / view->colCount(), last % view->colCount());
    // The cell exists in the layout, but the hit test answers only for points inside the visible
    // rectangle.
    EXPECT_EQ(appUnder(Point{lastCell.midX(), lastCell.midY()}), nullptr) << "off screen at the start";
    EXPECT_GT(view->scrollRange().width, 0) << "more columns than the screen is wide";
    // The last cell can be out of view both sideways and downward, so this may have to move the
    // view on both axes.
    view->scrollRectToVisible(lastCell);
    EXPECT_TRUE(containsRect(view->visibleRect(), lastCell));
    EXPECT_EQ(appUnder(Point{lastCell.midX(), lastCell.midY()}), all.back());
    // The end is the bottom right corner: the right edge meets the view's width, and the lower
    // edge is at 0 because y grows upward.
    view->scrollToEnd(true);
    EXPECT_EQ(view->visibleRect().maxX(), view->viewSize().width);
    EXPECT_EQ(view->visibleRect().minY(), 0);
}

TEST_F(ScrolledGridTest, OnlyThePartOnScreenIsHit) {
    showFlat(10000);
    const Rect first = view->rectOfCellForRow(0, 0);
    // Column 0 is chosen because a flat list fills its last row from the left, so an application
    // is there even if the rest of the row is empty.
    const Rect below = view->rectOfCellForRow(view->rowCount() - 1, 0);
    EXPECT_EQ(appUnder(Point{first.midX(), first.midY()}), all[0]);
    EXPECT_EQ(appUnder(Point{below.midX(), below.midY()}), nullptr);
    EXPECT_EQ(view->coordsOfPoint(Point{below.midX(), below.midY()}), Coords::empty());
    view->scrollToEnd(true);
    EXPECT_EQ(appUnder(Point{first.midX(), first.midY()}), nullptr);
    EXPECT_NE(appUnder(Point{below.midX(), below.midY()}), nullptr);
}

TEST_F(ScrolledGridTest, TheSameScreenPlaceHitsTheApplicationsScrolledUnderIt) {
    showFlat(10000);
    // Measured from the lower edge of the frame, so that it can be added to the visible rectangle
    // again after scrolling. x needs no such step, since ten thousand in a flat list have no
    // sideways range.
    const Point screenPlace{centreShown().x, centreShown().y - view->visibleRect().minY()};
    auto underScreenPlace = [&] {
        const Rect shown = view->visibleRect();
        return indexOf(appUnder(Point{shown.minX() + screenPlace.x, shown.minY() + screenPlace.y}));
    };
    const std::size_t atTop = underScreenPlace();
    // all.size() would mean that nothing was hit, and the sum below would then prove nothing.
    ASSERT_LT(atTop, all.size());
    const double rows = 7;
    // A whole number of rows keeps the place at the same spot inside a cell. Seven rows further
    // down, the index grows by seven times the column count: with 40 columns, by 280.
    view->scrollToOffset(Point{0, rows * double(view->cellHeight())});
    EXPECT_EQ(underScreenPlace(), atTop + std::size_t(rows) * view->colCount());
    view->scrollToOffset(Point{0, 0});
    EXPECT_EQ(underScreenPlace(), atTop);
}

TEST_F(ScrolledGridTest, ScrollKeysMoveByPagesAndToTheEnds) {
    showFlat(10000);
    // A page is the frame's height less one row, so one row of the old page stays in sight after a
    // page key.
    const double page = host.frame.height - double(view->cellHeight());
    const double end = view->scrollRange().height;
    struct Case {
        const char* what;
        double from;
        char32_t key;
        double expected;
    };
    // The rows starting 10 from an edge check the clamping: page up from 10 gives 0 rather than a
    // negative offset, and page down from end - 10 gives end.
    const Case cases[] = {
        {"page down from the top", 0, KeyCharacter::PageDown, page},
        {"page down twice", page, KeyCharacter::PageDown, 2 * page},
        {"page up back", 2 * page, KeyCharacter::PageUp, page},
        {"page up stops at the top", 10, KeyCharacter::PageUp, 0},
        {"page down stops at the end", end - 10, KeyCharacter::PageDown, end},
        {"end", 0, KeyCharacter::End, end},
        {"home", end, KeyCharacter::Home, 0},
    };
    for (const Case& c : cases) {
        // Moving to the starting offset is itself a scroll, so the records are cleared after it;
        // only the key's own change is counted.
        view->scrollToOffset(Point{0, c.from});
        host.clearRecords();
        EXPECT_TRUE(view->handleKeyDown(key(c.key))) << c.what;
        EXPECT_EQ(view->scrollOffset().y, c.expected) << c.what;
        EXPECT_EQ(view->filterSubstring(), "") << c.what;
        if (c.from != c.expected) { EXPECT_GT(host.visibleRectChanges, 0) << c.what << ": the bars follow"; }
    }
}

// The darker body behind the icons covers what is on screen wherever the view is
// scrolled, not the bottom screenful of the view.
TEST_F(ScrolledGridTest, TheBackgroundFillsThePartOnScreenWhereverItIsScrolled) {
    prefs.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
    showFlat(3000);
    IconGridPainter painter(*view, host);
    const double end = view->scrollRange().height;
    ASSERT_GT(end, 0);
    // Only at the last offset is the visible rectangle's minY 0. A background anchored at the
    // view's origin would pass there and fail at the other two.
    for (double offset : {0.0, std::round(end / 2), end}) {
        view->scrollToOffset(Point{0, offset});
        const Rect shown = view->visibleRect();
        RecordingCanvas canvas;
        painter.drawRect(canvas, shown);
        const std::vector<canvas_op::FillPath> fills = canvas.all<canvas_op::FillPath>();
        ASSERT_FALSE(fills.empty()) << offset;
        // Only the first fill is compared, since the background goes down before what is drawn on
        // top of it.
        EXPECT_EQ(fills.front().path, Path().addRoundedRect(shown, IconGridPainter::kBackgroundCornerRadius,
                                                            IconGridPainter::kBackgroundCornerRadius))
            << "scrolled " << offset << " from the top";
    }
}

TEST_F(ScrolledGridTest, AGridThatFitsLeavesTheScrollKeysAlone) {
    showFlat(30);
    EXPECT_FALSE(view->isScrollable());
    EXPECT_EQ(host.frame, view->viewSize());
    // False leaves the key unhandled, so a grid with nothing to scroll does not swallow it.
    for (char32_t k : {KeyCharacter::PageDown, KeyCharacter::PageUp, KeyCharacter::Home, KeyCharacter::End})
        EXPECT_FALSE(view->handleKeyDown(key(k)));
    // The range is zero both ways, so the requested offset is clamped back to the origin.
    view->scrollToOffset(Point{50, 50});
    EXPECT_EQ(view->scrollOffset(), (Point{0, 0}));
}

TEST_F(ScrolledGridTest, ScrollingMovesTheViewNotTheLayout) {
    showFlat(10000);
    const auto rows = view->rowCount(), columns = view->colCount(), width = view->iconWidth();
    // Taken before scrolling, in view coordinates, where a cell's place depends on the layout
    // alone. The same cell is index 40 * columns + 3 in the list.
    const Rect cell = view->rectOfCellForRow(40, 3);
    view->scrollByPage(1);
    // The offset is absolute, so it replaces what the page scroll reached instead of adding to it.
    view->scrollToOffset(Point{0, 1234});
    EXPECT_EQ(view->rowCount(), rows);
    EXPECT_EQ(view->colCount(), columns);
    EXPECT_EQ(view->iconWidth(), width);
    EXPECT_EQ(view->rectOfCellForRow(40, 3), cell);
    EXPECT_EQ(view->cellAt(40, 3).app, all[40 * columns + 3]);
}

TEST_F(ScrolledGridTest, TheWheelStillStepsTheFilterAndScrollsNothing) {
    showFlat(10000);
    view->scrollToOffset(Point{0, 300});
    ScrollEvent wheel;
    // A positive delta steps backward through the alphabet, from the empty filter to "z". None of
    // the numbered names contains a z, so there is no single match that could scroll the view by
    // itself.
    wheel.deltaY = 3;
    view->scrollWheel(wheel);
    EXPECT_EQ(view->filterSubstring(), "z");
    EXPECT_EQ(view->scrollOffset().y, 300);
}

TEST_F(ScrolledGridTest, TheSelectionsLabelIsPlacedWhereTheIconIsOnScreen) {
    showFlat(10000);
    view->scrollToOffset(Point{0, 2000});
    NotificationRecorder recorder({kSelectedAppChangedNotification});
    const Rect shown = view->visibleRect();
    // A point 30 in from the left and 30 below the top of the frame, as y grows upward.
    const Coords place = view->coordsOfPoint(Point{shown.minX() + 30, shown.maxY() - 30});
    ASSERT_TRUE(place.hasCell());
    view->selectCoords(place);
    const Rect cell = view->rectOfCoords(place);
    const Notification* said = recorder.last(kSelectedAppChangedNotification);
    ASSERT_NE(said, nullptr);
    const Rect onScreen = rectFromValue(said->userInfo[kRectKey]);
    // The rectangle sent is relative to the frame: a cell at y 5000 with the visible part starting
    // at 4700 is reported at 300.
    EXPECT_EQ(onScreen, Rect(cell.minX() - shown.minX(), cell.minY() - shown.minY(), cell.width(), cell.height()));
    // The cell contains a point 30 below the top, so its upper edge is at least at height - 30:
    // 670 in a frame of 700, above the 660 asked for.
    EXPECT_GT(onScreen.maxY(), host.frame.height - 40) << "near the top of the frame, as the pointer was";

    // Cleared so that the notification found next must come from the scroll alone; nothing is
    // selected again.
    recorder.clear();
    view->scrollToOffset(Point{0, 2000 - 3 * double(view->cellHeight())});
    said = recorder.last(kSelectedAppChangedNotification);
    ASSERT_NE(said, nullptr) << "the label follows its icon";
    // A smaller offset moves the visible part up by three rows, so the icon, and its label with
    // it, sinks by three rows on screen.
    EXPECT_EQ(rectFromValue(said->userInfo[kRectKey]).minY(), onScreen.minY() - 3 * double(view->cellHeight()));
}

TEST_F(ScrolledGridTest, ASingleMatchIsScrolledOnScreen) {
    AppList list = numberedApps(9999);
    list.push_back(app("Zebra Paint"));
    all = list;
    scanFound({list});
    makeView(AppGroup::TotalFlat);
    // Taken before typing and still valid afterwards, because scrolling leaves cell rectangles
    // where they are. The check that it starts off screen matters: otherwise the test could pass
    // without any scrolling.
    const Rect zebra = view->rectOfApp(all.back().get());
    ASSERT_FALSE(containsRect(view->visibleRect(), zebra)) << "the last application starts off screen";
    type(U"zebra");
    EXPECT_TRUE(containsRect(view->visibleRect(), zebra));
    EXPECT_EQ(appUnder(Point{zebra.midX(), zebra.midY()}), all.back());
}

TEST_F(ScrolledGridTest, TwoMatchesOrNoneLeaveTheViewWhereItIs) {
    // Both matches of "paint" are off screen, one near the middle and one at the end.
    AppList list = numberedApps(4999);
    list.push_back(app("Oil Paint"));
    // The list comes to 4999 + 1 + 4999 + 1 = 10000, with Oil Paint at index 4999 and Zebra Paint
    // at 9999.
    for (const LMAppRef& a : numberedApps(4999, 5000)) list.push_back(a);
    list.push_back(app("Zebra Paint"));
    all = list;
    scanFound({list});
    struct Case {
        const char* what;
        std::u32string typed;
    };
    for (const Case& c : {Case{"two matches", U"paint"}, Case{"no match", U"qqq"}}) {
        SCOPED_TRACE(c.what);
        // Each row gets a new view, so the filter typed in the previous one does not carry over.
        makeView(AppGroup::TotalFlat);
        ASSERT_TRUE(view->isScrollable());
        type(c.typed);
        EXPECT_EQ(view->scrollOffset(), (Point{0, 0}));
    }
    makeView(AppGroup::TotalFlat);
    type(U"oil");  // the witness: one match is scrolled to
    EXPECT_GT(view->scrollOffset().y, 0);
}

TEST_F(ScrolledGridTest, AnotherGroupOpensAtItsTop) {
    scanFound({numberedApps(6000), numberedApps(6000, 6000)});
    makeView(AppGroup::TotalFlat);
    view->scrollToEnd(true);
    // Without this, the zero offset after the change of group could simply be the one it had
    // before.
    ASSERT_GT(view->scrollOffset().y, 0);
    view->setGroupToShow(AppGroup::Total);
    EXPECT_EQ(view->scrollOffset(), (Point{0, 0}));
}

TEST_F(ScrolledGridTest, AFilterKeyAsksForTheChangedCellsOnScreenOnly) {
    showFlat(10000);
    view->scrollToOffset(Point{0, 40 * double(view->cellHeight())});
    // Stays valid through the typing below, since a filter with several matches does not scroll
    // the view.
    const Rect shown = view->visibleRect();
    // On screen are App2440 to App3400 or so: "24" keeps App2440-2499, App3024 and
    // their like; "247" fades most of them again.
    type(U"24");
    // Cleared between the keys so that only the redraws caused by the "7" are counted, not those
    // of "24".
    host.clearRecords();
    type(U"7");
    ASSERT_EQ(view->filterSubstring(), "247");
    EXPECT_EQ(host.wholeRedraws, 0);
    ASSERT_FALSE(host.redrawnRects.empty());
    for (const Rect& r : host.redrawnRects) EXPECT_TRUE(intersects(r, shown)) << "a cell off screen was asked for";
    // Every cell on screen that turned is covered; the ones that kept their look are not.
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect cell = view->rectOfApp(all[i].get());
        if (!intersects(cell, shown)) continue;
        const std::string name = all[i]->name();
        // A cell turns if it matched "24" but does not match "247". App2440 fades, App2470 goes on
        // matching, and App3100 was already faded, so only the first needs drawing again.
        const bool turned = name.find("24") != std::string::npos && name.find("247") == std::string::npos;
        // The cell is shrunk by 1 on each side so that a redraw of its neighbour, which may touch
        // the shared edge, does not count as a redraw of this one.
        const bool asked = std::any_of(host.redrawnRects.begin(), host.redrawnRects.end(),
                                       [&](const Rect& r) { return intersects(r, insetRect(cell, 1, 1)); });
        EXPECT_EQ(asked, turned) << name;
    }
}

}  // namespace
}  // namespace lumo::testing
