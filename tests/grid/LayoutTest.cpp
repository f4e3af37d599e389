// Rows, columns, icon size, the lookup table and the rectangles of a layout.

#include "fakes/GridFixture.h"
#include "fakes/NotificationRecorder.h"

namespace lumo::testing {
namespace {

// Checks what LMIconView makes of a group, the settings and host.maxSize: counts, icon width,
// table cells and rectangles. Most tests set the area and settings, fill the catalog with
// scanFound and call makeView; others then change a setting, the group or a list and read the new
// layout at once, as the view follows such changes without the loop running. The expected
// rectangles have y growing upwards with row 0 at the top, and a 12-point margin on each side. A
// 68-point cell is a 64-point icon with 2 points of padding on each side.
class LayoutTest : public GridFixture {
protected:
    // The area whose target shape (W - 24) / (H - 24) is width / height.
    void targetArea(double width, double height) { host.maxSize = Size{width + 24, height + 24}; }
};

TEST_F(LayoutTest, EmptyGroupErasesTableAndBuildsMarginsFromFrame) {
    scanFound({apps({"Safari", "Mail"})});
    makeView(AppGroup::TotalFlat);
    // Makes sure there is something in the table for the empty group to erase.
    ASSERT_TRUE(view->cellAt(0, 0).app);

    // Without cells there is nothing to compute a size from, so the view size and margins below
    // must come from this frame.
    host.frame = Size{300, 200};
    view->setGroupToShow(AppGroup::Favorites);  // no favourites yet

    EXPECT_EQ(view->rowCount(), 0u);
    EXPECT_EQ(view->colCount(), 0u);
    EXPECT_EQ(view->bunchCount(), 0u);
    const appInfo& cell = view->cellAt(0, 1);
    EXPECT_FALSE(cell.app);
    EXPECT_EQ(cell.index, 0u);
    EXPECT_EQ(cell.rect, Rect());
    EXPECT_TRUE(view->bunchRects().empty());
    EXPECT_TRUE(view->bunchSpacingRects().empty());
    EXPECT_EQ(view->viewSize(), (Size{300, 200}));
    // Top, right, bottom, left. The top strip starts at 200 - 12 = 188 and the right one at 300 -
    // 12 = 288; the strips overlap in the corners.
    const std::vector<Rect> margins{Rect(0, 188, 300, 12), Rect(288, 0, 12, 200), Rect(0, 0, 300, 12),
                                    Rect(0, 0, 12, 200)};
    EXPECT_EQ(view->marginRects(), margins);
}

TEST_F(LayoutTest, FlatListTakesTheRowsClosestToTheTargetShape) {
    targetArea(1000, 1000);
    const AppList list = numberedApps(10);
    scanFound({list});
    makeView(AppGroup::TotalFlat);

    // The target shape is 1. Four rows of 3 give 3 / 4 = 0.75, which is 0.25 away; three rows of 4
    // give 1.33, which is 0.33 away.
    ASSERT_EQ(view->rowCount(), 4u);
    ASSERT_EQ(view->colCount(), 3u);
    EXPECT_EQ(view->cellAt(0, 1).app, list[1]);
    EXPECT_EQ(view->cellAt(3, 0).app, list[9]);
    // Empty cells go on counting past the last record: row 3 starts at index 3 * 3 = 9, so the two
    // after it are 10 and 11.
    for (auto [col, index] : {std::pair{1u, 10u}, std::pair{2u, 11u}}) {
        EXPECT_FALSE(view->cellAt(3, col).app);
        EXPECT_EQ(view->cellAt(3, col).index, index);
    }
}

TEST_F(LayoutTest, FlatListReadsDownWithReadingOrderTwo) {
    targetArea(1000, 1000);
    prefs.setInteger("iconReadingOrder", 2);
    const AppList list = numberedApps(10);
    scanFound({list});
    makeView(AppGroup::TotalFlat);

    ASSERT_EQ(view->rowCount(), 4u);
    EXPECT_EQ(view->cellAt(1, 0).app, list[1]);
    // Reading down, the index is column * 4 + row, so column 1 starts with 4 and the last cell is
    // 2 * 4 + 3 = 11.
    EXPECT_EQ(view->cellAt(0, 1).app, list[4]);
    EXPECT_EQ(view->cellAt(3, 2).index, 11u);
}

TEST_F(LayoutTest, RunningGroupTakesTheFewestRowsThatFitTheWidth) {
    host.maxSize = Size{224, 1000};  // W - 24 = 200; the largest cell is 68
    for (int i = 0; i < 5; ++i) workspace.addRunning("/apps/Running" + std::to_string(i) + ".desktop");
    makeView(AppGroup::Running);

    // Two rows would need 3 columns, 3 * 68 = 204 points, which is more than 200. Three rows need
    // 2 columns, 136 points.
    EXPECT_EQ(view->rowCount(), 3u);
    EXPECT_EQ(view->colCount(), 2u);
    EXPECT_EQ(view->cellAt(2, 0).app->path(), "/apps/Running4.desktop");
}

// Bunches of 5, 3 and 1 side by side: 5 x 3 (one column per bunch), then 3 x 4,
// then 2 x 6, each taken only while it comes closer to the target shape (or,
// with minimizeEmptyCells, leaves fewer empty cells).
struct BunchSearchCase {
    double targetWidth, targetHeight;
    bool minimizeEmptyCells;
    std::uint64_t rows, cols;
};

class BunchSearchTest : public LayoutTest, public ::testing::WithParamInterface<BunchSearchCase> {};

// A gap between bunches counts as half a cell in the shape. 5 x 3 gives (3 + 1) / 5 = 0.8, 3 x 4
// gives (4 + 1) / 3 = 1.67 and 2 x 6 gives (6 + 1) / 2 = 3.5. A target of 1.6 therefore stops at 3
// x 4, and a target of 4 goes on to 2 x 6.
TEST_P(BunchSearchTest, PicksRowsAndColumns) {
    const BunchSearchCase& c = GetParam();
    targetArea(c.targetWidth, c.targetHeight);
    prefs.setBool("minimizeEmptyCells", c.minimizeEmptyCells);
    scanFound(bunchesOfSizes({5, 3, 1}));
    makeView(AppGroup::Total);
    EXPECT_EQ(view->bunchCount(), 3u);
    EXPECT_EQ(view->rowCount(), c.rows);
    EXPECT_EQ(view->colCount(), c.cols);
}

// For 9 records, 5 x 3 leaves 6 cells empty and 3 x 4 leaves 3. 2 x 6 also leaves 3, which is not
// fewer, so the second case stays at 3 x 4.
INSTANTIATE_TEST_SUITE_P(Shapes, BunchSearchTest,
                         ::testing::Values(BunchSearchCase{800, 1000, false, 5, 3},  // 5 x 3 is exact
                                           BunchSearchCase{800, 1000, true, 3, 4},   // 3 empty cells, not 6
                                           BunchSearchCase{1600, 1000, false, 3, 4},
                                           BunchSearchCase{4000, 1000, false, 2, 6}));

TEST_F(LayoutTest, BunchesAsColumnsFillTableAndRectangles) {
    targetArea(1600, 1000);
    const AppColumns bunches = bunchesOfSizes({5, 3, 1});
    scanFound(bunches);
    makeView(AppGroup::Total);
    ASSERT_EQ(view->rowCount(), 3u);
    ASSERT_EQ(view->colCount(), 4u);
    ASSERT_EQ(view->iconWidth(), 64u);

    // The bunch of 5 takes 2 columns and is read across; an empty cell keeps its index.
    struct Cell {
        std::uint64_t row, col, bunch, index;
        // Points at the expected record; null means the cell must be empty.
        const LMAppRef* app;
    };
    // Indexes start again at 0 in each bunch. Cell 2,1 is the sixth place of a bunch of 5, so it
    // is empty with index 5.
    const Cell cells[] = {{0, 0, 0, 0, &bunches[0][0]}, {0, 1, 0, 1, &bunches[0][1]}, {1, 0, 0, 2, &bunches[0][2]},
                          {2, 0, 0, 4, &bunches[0][4]}, {2, 1, 0, 5, nullptr},          {0, 2, 1, 0, &bunches[1][0]},
                          {2, 2, 1, 2, &bunches[1][2]}, {0, 3, 2, 0, &bunches[2][0]},   {1, 3, 2, 1, nullptr}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.row << "," << c.col);
        const appInfo& info = view->cellAt(c.row, c.col);
        EXPECT_EQ(info.bunch, c.bunch);
        EXPECT_EQ(info.index, c.index);
        EXPECT_EQ(info.app, c.app ? *c.app : nullptr);
    }
    // Column 2 lies after one bunch gap of 34 (half the 68-point cell).
    EXPECT_EQ(view->cellAt(0, 2).rect, Rect(182, 148, 68, 68));
    // Width is 2 * 12 + 4 * 68 + 2 * 34 = 364, height is 2 * 12 + 3 * 68 = 228.
    EXPECT_EQ(view->viewSize(), (Size{364, 228}));
    // Bunch rectangles take the full height, margins included. Together with the spacers they
    // cover the width without overlap: 12 + 136 + 34 + 68 + 34 + 68 + 12 = 364.
    const std::vector<Rect> bunchRects{Rect(12, 0, 136, 228), Rect(182, 0, 68, 228), Rect(284, 0, 68, 228)};
    const std::vector<Rect> spacers{Rect(0, 0, 12, 228), Rect(148, 0, 34, 228), Rect(250, 0, 34, 228),
                                    Rect(352, 0, 12, 228)};
    EXPECT_EQ(view->bunchRects(), bunchRects);
    EXPECT_EQ(view->bunchSpacingRects(), spacers);
}

TEST_F(LayoutTest, BunchesAsRowsAreBandsAcrossTheFullWidth) {
    // The target shape 0.6 is met exactly by 3 columns and 4 rows with two half-cell gaps: 3 / (4
    // + 1).
    targetArea(600, 1000);
    prefs.setInteger("groupOrientation", 1);
    prefs.setInteger("iconReadingOrder", 2);  // down each bunch
    const AppColumns bunches = bunchesOfSizes({5, 3, 1});
    scanFound(bunches);
    makeView(AppGroup::Total);
    ASSERT_EQ(view->iconReadingOrder(), IconReadingOrder::Down);
    ASSERT_EQ(view->rowCount(), 4u);
    ASSERT_EQ(view->colCount(), 3u);

    // The bunch of 5 takes ceil(5 / 3) = 2 rows, read down its rows, then across.
    EXPECT_EQ(view->cellAt(1, 0).app, bunches[0][1]);
    EXPECT_EQ(view->cellAt(0, 1).app, bunches[0][2]);
    EXPECT_FALSE(view->cellAt(1, 2).app);
    // Down a band of 2 rows, column 2 and row 1 give 2 * 2 + 1 = 5, one past the last record.
    EXPECT_EQ(view->cellAt(1, 2).index, 5u);
    EXPECT_EQ(view->cellAt(2, 0).bunch, 1u);
    EXPECT_EQ(view->cellAt(3, 0).app, bunches[2][0]);
    // Below row 2 lie the margin, row 3 and one gap: 12 + 68 + 34 = 114.
    EXPECT_EQ(view->cellAt(2, 0).rect, Rect(12, 114, 68, 68));

    EXPECT_EQ(view->viewSize(), (Size{228, 364}));
    // Listed from the top band down, so y falls: the first band starts at 364 - 12 - 136 = 216.
    const std::vector<Rect> bunchRects{Rect(0, 216, 228, 136), Rect(0, 114, 228, 68), Rect(0, 12, 228, 68)};
    const std::vector<Rect> spacers{Rect(0, 352, 228, 12), Rect(0, 182, 228, 34), Rect(0, 80, 228, 34),
                                    Rect(0, 0, 228, 12)};
    EXPECT_EQ(view->bunchRects(), bunchRects);
    EXPECT_EQ(view->bunchSpacingRects(), spacers);
}

TEST_F(LayoutTest, EmptyBunchShowsAsOneColumnOfEmptyCells) {
    targetArea(1000, 1000);
    const AppColumns bunches = bunchesOfSizes({2, 0, 2});
    scanFound(bunches);
    makeView(AppGroup::Total);
    ASSERT_EQ(view->rowCount(), 2u);
    ASSERT_EQ(view->colCount(), 3u);
    for (std::uint64_t row : {0u, 1u}) {
        EXPECT_FALSE(view->cellAt(row, 1).app);
        // The empty bunch keeps its number, so the bunch after it is still 2, as in the catalog.
        EXPECT_EQ(view->cellAt(row, 1).bunch, 1u);
        EXPECT_EQ(view->cellAt(row, 2).app, bunches[2][row]);
        EXPECT_EQ(view->cellAt(row, 2).bunch, 2u);
    }
}

TEST_F(LayoutTest, SettingsAreClampedToTheirRanges) {
    struct Case {
        const char* key;
        std::int64_t value;
        // A pointer to the getter lets one table cover three settings.
        std::uint64_t (LMIconView::*read)() const;
        std::uint64_t expected;
    };
    // Icon sizes are held to 16 to 128, padding to 2 to 8 and spacing to 0 to 8, and values in
    // between pass unchanged. The settings are signed but the getters are not, so a negative value
    // must end at the lower limit and not wrap round to a huge one.
    const Case cases[] = {
        {"maximumIconSize", 200, &LMIconView::maxIconWidth, 128}, {"maximumIconSize", 100, &LMIconView::maxIconWidth, 100},
        {"maximumIconSize", 4, &LMIconView::maxIconWidth, 16},    {"maximumIconSize", -5, &LMIconView::maxIconWidth, 16},
        {"iconPadding", 0, &LMIconView::cellPadding, 2},          {"iconPadding", 5, &LMIconView::cellPadding, 5},
        {"iconPadding", 12, &LMIconView::cellPadding, 8},         {"iconSpacing", 20, &LMIconView::cellSpacing, 8},
        {"iconSpacing", -3, &LMIconView::cellSpacing, 0},
    };
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    for (const Case& c : cases) {
        prefs.setInteger(c.key, c.value);
        EXPECT_EQ((view.get()->*c.read)(), c.expected) << c.key << " = " << c.value;
    }
}

TEST_F(LayoutTest, CellRectangleOutsideTheGridIsZero) {
    scanFound({numberedApps(10)});
    makeView(AppGroup::TotalFlat);
    // Shows that a cell inside the grid has a real rectangle, so the zero ones below come from the
    // range check.
    EXPECT_NE(view->rectOfCellForRow(0, 0), Rect());
    EXPECT_EQ(view->rectOfCellForRow(view->rowCount(), 0), Rect());
    EXPECT_EQ(view->rectOfCellForRow(0, view->colCount()), Rect());
}

TEST_F(LayoutTest, IconsShrinkUntilTheGridFits) {
    host.maxSize = Size{300, 300};
    scanFound({numberedApps(40)});
    makeView(AppGroup::TotalFlat);
    // The target shape is 276 / 276 = 1. 7 x 6 gives 0.86, which is 0.14 away, and 6 x 7 gives
    // 1.17, which is 0.17 away.
    ASSERT_EQ(view->rowCount(), 7u);
    ASSERT_EQ(view->colCount(), 6u);
    const Size size = view->viewSize();
    EXPECT_EQ(view->iconWidth(), 35u);  // 7 rows of 39-point cells and the margins: 297
    EXPECT_LE(size.width, host.maxSize.width);
    EXPECT_LE(size.height, host.maxSize.height);
    EXPECT_EQ(view->cellWidth(), view->iconWidth() + 4);
    // One pixel more would not fit.
    const double wider = static_cast<double>(view->cellWidth() + 1);
    // One pixel more makes 7 * 40 + 24 = 304, over the 300 available.
    const Size larger = view->viewSizeForCellSize(Size{wider, wider}, view->rowCount(), view->colCount());
    EXPECT_TRUE(larger.width > host.maxSize.width || larger.height > host.maxSize.height);
}

TEST_F(LayoutTest, IconWidthStopsAtItsLowestWhenNothingFits) {
    // Only 16 points remain inside the margins, too little for 30 cells, so the layout may
    // overflow but the icons shrink no further.
    host.maxSize = Size{40, 40};
    scanFound({numberedApps(30)});
    makeView(AppGroup::TotalFlat);
    EXPECT_EQ(view->iconWidth(), LMIconView::kMinimumIconWidth);
}

TEST_F(LayoutTest, NoAvailableSizeKeepsTheIconWidth) {
    host.maxSize = Size{0, 500};
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    EXPECT_EQ(view->iconWidth(), 128u);
    // More than 2 cells means all 3 records still get a place, although there is no width to fit
    // them into.
    EXPECT_GT(view->rowCount() * view->colCount(), 2u);
}

TEST_F(LayoutTest, AnAreaNoShapeReachesStillEndsTheRowSearch) {
    // In floating point 0 / 0 is not a number and every ordered comparison with it is false, so
    // the row search cannot count on a distance to the target to stop it.
    host.maxSize = Size{24, 24};  // target shape 0 / 0
    scanFound({numberedApps(10)});
    makeView(AppGroup::TotalFlat);
    EXPECT_LE(view->rowCount(), kLookupTableSize);
    EXPECT_GE(view->rowCount() * view->colCount(), 10u);
}

TEST_F(LayoutTest, OrientationChangeStoresItsReadingOrderAndLaysOutAgain) {
    targetArea(600, 1000);
    const AppColumns bunches = bunchesOfSizes({5, 3, 1});
    scanFound(bunches);
    makeView(AppGroup::Total);
    ASSERT_EQ(view->colCount(), 3u);  // 3 bands of columns: one per bunch
    // Created after the first layout, so only what the orientation change posts is counted.
    NotificationRecorder resized({kSubviewNeedsResizingNotification});

    prefs.setInteger("groupOrientation", 1);

    EXPECT_EQ(prefs.integerForKey("iconReadingOrder"), 2);
    EXPECT_EQ(view->groupOrientation(), GroupOrientation::RowBands);
    EXPECT_EQ(view->iconReadingOrder(), IconReadingOrder::Down);
    EXPECT_EQ(view->rowCount(), 4u);  // bands of rows now
    // The bunch of 5 is now a band of 2 rows read down, so its third record starts column 1.
    EXPECT_EQ(view->cellAt(0, 1).app, bunches[0][2]);
    // At least one, because the orientation and the reading order stored with it are two settings,
    // and the test leaves open how often the view lays out.
    EXPECT_GE(resized.count(kSubviewNeedsResizingNotification), 1u);
}

TEST_F(LayoutTest, OrientationValuesMapToReadingOrders) {
    struct Case {
        std::int64_t orientation, readingOrder;
    };
    scanFound({numberedApps(3)});
    makeView(AppGroup::TotalFlat);
    // The expected order alternates 2, 1, 2, 1, so a value left over from the step before cannot
    // pass.
    for (Case c : {Case{0, 2}, Case{2, 1}, Case{1, 2}, Case{2, 1}}) {
        prefs.setInteger("groupOrientation", c.orientation);
        EXPECT_EQ(prefs.integerForKey("iconReadingOrder"), c.readingOrder) << "orientation " << c.orientation;
    }
    // Serves as a marker: if the unknown orientation stored any reading order, the 7 would be
    // lost.
    prefs.setInteger("iconReadingOrder", 7);
    prefs.setInteger("groupOrientation", 5);  // not an orientation: the reading order stays
    EXPECT_EQ(prefs.integerForKey("iconReadingOrder"), 7);
}

TEST_F(LayoutTest, ResizeAnnouncesOnlyWhenTheLayoutChangesUnlessForced) {
    scanFound({numberedApps(6)});
    makeView(AppGroup::TotalFlat);
    NotificationRecorder resized({kSubviewNeedsResizingNotification});
    view->resizeViewForced(false);
    // The layout comes out the same as the one makeView produced, so nothing is posted.
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), 0u);
    view->resizeViewForced(true);
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), 1u);
    scanFound({numberedApps(30)});  // the catalog's change lays the shown group out again
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), 2u);
    EXPECT_GE(view->rowCount() * view->colCount(), 30u);
}

TEST_F(LayoutTest, OnlyChangesOfTheShownGroupLayItOutAgain) {
    scanFound({numberedApps(6)});
    makeView(AppGroup::TotalFlat);
    NotificationRecorder resized({kSubviewNeedsResizingNotification});
    // The record stays in the flat list when it becomes a favourite, so the shown group is
    // unchanged.
    catalog->moveAppToNewBunch(view->cellAt(0, 0).app, AppGroup::Favorites, kAtEnd);
    EXPECT_EQ(resized.count(kSubviewNeedsResizingNotification), 0u);

    view->setGroupToShow(AppGroup::Favorites);
    // The favourite added while another group was shown appears now, because choosing a group lays
    // it out from the catalog's current list.
    ASSERT_EQ(view->bunchCount(), 1u);
    catalog->moveAppToNewBunch(catalog->appForPath("/apps/App3.desktop"), AppGroup::Favorites, kAtEnd);
    EXPECT_EQ(view->bunchCount(), 2u);
    EXPECT_EQ(view->cellAt(0, 1).app->path(), "/apps/App3.desktop");
}

TEST_F(LayoutTest, EachCatalogListLaysOutOnlyTheGroupsShowingIt) {
    struct Case {
        const char* key;
        std::int64_t group;
        bool laysOut;
    };
    // The same key is tried with groups that show its list and groups that do not. The key of the
    // flattened list lays out nothing, not even the flat group.
    const Case cases[] = {
        {kAllAppsKey, AppGroup::Total, true},          {kAllAppsKey, AppGroup::TotalFlat, true},
        {kAllAppsKey, AppGroup::Included, false},      {kIncludedAppsKey, AppGroup::Included, true},
        {kIncludedAppsKey, AppGroup::IncludedFlat, true}, {kIncludedAppsKey, AppGroup::Total, false},
        {kExcludedAppsKey, AppGroup::Excluded, true},  {kExcludedAppsKey, AppGroup::ExcludedFlat, true},
        {kUserAppsKey, AppGroup::Favorites, true},     {kUserAppsKey, AppGroup::FavoritesFlat, true},
        {kUserAppsKey, AppGroup::TotalFlat, false},    {kRunningAppsKey, AppGroup::Running, true},
        {kRunningAppsKey, AppGroup::TotalFlat, false}, {kAllApps1DKey, AppGroup::TotalFlat, false},
    };
    scanFound({numberedApps(4)});
    makeView(AppGroup::Included);
    for (const Case& c : cases) {
        view->setGroupToShow(c.group);
        view->selectCoords(Coords::cell(0, 0));  // a layout clears the selection
        host.clearRecords();
        // Announces the change without altering any list, so only the pairing of key and group
        // decides whether the view lays out.
        catalog->didChangeValueForKey(c.key);
        EXPECT_EQ(view->selectedCoords().isEmpty(), c.laysOut) << c.key << " with group " << c.group;
        // A change of the running applications redraws the whole view whichever group is shown,
        // even when nothing is laid out again.
        const bool runningRedraw = std::string(c.key) == kRunningAppsKey;
        EXPECT_EQ(host.wholeRedraws > 0, c.laysOut || runningRedraw) << c.key << " with group " << c.group;
    }
}

TEST_F(LayoutTest, NewMaximumIconSizeReloadsTheIconsOfEveryRecord) {
    const AppList list = {catalog->appForPath("/apps/Safari.desktop"), catalog->appForPath("/apps/Mail.desktop")};
    workspace.addRunning("/apps/Running.desktop");
    scanFound({list});
    makeView(AppGroup::TotalFlat);
    // The letters must start out empty, or finding them below would not prove a reload.
    ASSERT_EQ(list[0]->letters(), "");  // nothing has looked at the records yet
    prefs.setInteger("maximumIconSize", 48);
    EXPECT_EQ(view->maxIconWidth(), 48u);
    // Reloading an icon starts with the record's letters.
    EXPECT_EQ(list[0]->letters(), "s");
    EXPECT_EQ(list[1]->letters(), "m");
    // The running application is not in the scanned list, so the reload has to cover the running
    // records as well.
    EXPECT_EQ(catalog->runningApps().at(0)->letters(), "r");
}

TEST_F(LayoutTest, DrawingSettingsRedrawWithoutLayingOut) {
    scanFound({numberedApps(4)});
    makeView(AppGroup::TotalFlat);
    for (const char* key : {"windowAlpha", "windowColor", "excludedIconAlpha", "drawFilledIconHighlight",
                            "drawStrokedIconHighlight", "iconHighlightColor"}) {
        // The selection is the probe: a layout would clear it, a plain redraw leaves it.
        view->selectCoords(Coords::cell(0, 0));
        host.clearRecords();
        // One value does for all the keys, colours and switches included, since what counts here
        // is that a change is noticed. Only excludedIconAlpha is read back, at the end.
        prefs.setObject(key, Value(0.5));
        EXPECT_EQ(host.wholeRedraws, 1) << key;
        EXPECT_FALSE(view->selectedCoords().isEmpty()) << key;
    }
    EXPECT_DOUBLE_EQ(view->excludedIconAlpha(), 0.5);
}

TEST_F(LayoutTest, GroupShownIsAnnouncedToObservers) {
    struct Observer : KeyValueObserver {
        std::vector<KeyValueChange> changes;
        void observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange& change, void*) override {
            changes.push_back(change);
        }
    } observer;
    scanFound({numberedApps(3)});
    makeView(AppGroup::Total);
    // Added after makeView, so the group set there is not among the recorded changes.
    view->addObserver(&observer, "groupShown", kObserveNewAndOld, nullptr);
    view->setGroupToShow(AppGroup::TotalFlat);
    // The observer is a local of this test and must be taken off the view before it goes out of
    // scope.
    view->removeObserver(&observer, "groupShown", nullptr);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0].newValue.toInteger(), AppGroup::TotalFlat);
    EXPECT_EQ(observer.changes[0].oldValue.toInteger(), AppGroup::Total);
}

}  // namespace
}  // namespace lumo::testing
