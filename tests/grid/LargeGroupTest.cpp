// Groups larger than the 256 x 256 lookup table: the grid shows the largest
// layout the table holds and never reaches past it.

#include "fakes/GridFixture.h"

namespace lumo::testing {
namespace {

// Lays out groups of up to 70000 records and checks how the grid is cut to the 256 x 256 table.
// The tests fill the catalog, or the workspace's running list, then call makeView and look at
// single cells to see which records were kept. Each ends with expectWithinTable, which checks what
// must hold for any non-empty layout: counts, rectangles, frame size and hit testing agree.
class LargeGroupTest : public GridFixture {
protected:
    // Needs at least one row and one column, since the last cell is found by subtracting 1 from
    // each count.
    void expectWithinTable() {
        EXPECT_GE(view->rowCount(), 1u);
        EXPECT_GE(view->colCount(), 1u);
        EXPECT_LE(view->rowCount(), kLookupTableSize);
        EXPECT_LE(view->colCount(), kLookupTableSize);
        EXPECT_EQ(view->bunchRects().size(), view->bunchCount());
        // Spacers stand before, between and after the bunches, so there is one more than there are
        // bunches.
        EXPECT_EQ(view->bunchSpacingRects().size(), view->bunchCount() + 1);
        const Size size = view->viewSize();
        EXPECT_EQ(host.frame, size);
        // The last cell lies inside the view, so every cell can be hit.
        const Rect last = view->rectOfCellForRow(view->rowCount() - 1, view->colCount() - 1);
        // y grows upwards, so the last row is the lowest and its bottom edge is the one to hold
        // against 0.
        EXPECT_LE(last.maxX(), size.width);
        EXPECT_GE(last.minY(), 0);
        const Coords hit = view->coordsOfPoint(Point{last.midX(), last.midY()});
        EXPECT_EQ(hit.row, view->rowCount() - 1);
        EXPECT_EQ(hit.col, view->colCount() - 1);
    }
};

TEST_F(LargeGroupTest, SeventyThousandInAFlatListShowTheFirst65536) {
    const AppList all = numberedApps(70000);
    scanFound({all});
    makeView(AppGroup::TotalFlat);
    ASSERT_EQ(view->rowCount(), 256u);
    ASSERT_EQ(view->colCount(), 256u);
    // Reading across, the index is row * 256 + column: 255 * 256 + 255 = 65535. The other 4464
    // records get no cell.
    EXPECT_EQ(view->cellAt(255, 255).app, all[65535]);
    EXPECT_EQ(view->cellAt(1, 0).app, all[256]);
    EXPECT_EQ(view->iconWidth(), LMIconView::kMinimumIconWidth);
    expectWithinTable();
}

TEST_F(LargeGroupTest, SeventyThousandInTheRunningStripWrapAtTheTableWidth) {
    // With 68-point cells there is room for 1470 columns (99976 / 68), so the table, not the
    // width, ends the row.
    host.maxSize = Size{100000, 1000};
    for (int i = 0; i < 70000; ++i) workspace.addRunning("/apps/Running" + std::to_string(i) + ".desktop");
    makeView(AppGroup::Running);
    EXPECT_EQ(view->colCount(), 256u);
    EXPECT_EQ(view->rowCount(), 256u);
    EXPECT_EQ(view->cellAt(0, 255).app->path(), "/apps/Running255.desktop");
    expectWithinTable();
}

TEST_F(LargeGroupTest, SeventyThousandInOneBunchAreReadOnWithinTheColumnsShown) {
    const AppColumns bunches = bunchesOfSizes({70000});
    scanFound(bunches);
    makeView(AppGroup::Total);
    ASSERT_EQ(view->rowCount(), 256u);
    ASSERT_EQ(view->colCount(), 256u);
    EXPECT_EQ(view->bunchCount(), 1u);
    // Read across: the second row goes on where the first row ended.
    EXPECT_EQ(view->cellAt(1, 0).app, bunches[0][256]);
    EXPECT_EQ(view->cellAt(255, 255).app, bunches[0][65535]);
    expectWithinTable();
}

TEST_F(LargeGroupTest, SeventyThousandInManyBunchesShowTheBunchesThatFit) {
    // A bunch takes at least one column, so 700 bunches cannot fit into 256 columns.
    const AppColumns bunches = bunchesOfSizes(std::vector<std::size_t>(700, 100));
    scanFound(bunches);
    makeView(AppGroup::Total);
    EXPECT_LT(view->bunchCount(), 700u);
    EXPECT_GT(view->bunchCount(), 1u);
    const std::uint64_t lastBunch = view->bunchCount() - 1;
    EXPECT_EQ(view->cellAt(0, view->colCount() - 1).bunch, lastBunch);
    // Finds where the last bunch shown begins; its first column must hold its first record, even
    // if the bunch is cut on the right.
    std::uint64_t firstColumn = 0;
    while (view->cellAt(0, firstColumn).bunch != lastBunch) ++firstColumn;
    EXPECT_EQ(view->cellAt(0, firstColumn).app, bunches[lastBunch][0]);
    expectWithinTable();
}

TEST_F(LargeGroupTest, ManyBunchesAsRowsShowTheBandsThatFit) {
    prefs.setInteger("groupOrientation", 1);
    prefs.setInteger("iconReadingOrder", 2);
    scanFound(bunchesOfSizes(std::vector<std::size_t>(700, 100)));
    makeView(AppGroup::Total);
    EXPECT_LT(view->bunchCount(), 700u);
    EXPECT_EQ(view->cellAt(view->rowCount() - 1, 0).bunch, view->bunchCount() - 1);
    expectWithinTable();
}

TEST_F(LargeGroupTest, CommandKeysNeverGrowTheGridPastTheTable) {
    host.maxSize = Size{1624, 1024};
    scanFound(bunchesOfSizes({300, 2}));
    makeView(AppGroup::Total);
    KeyEvent equals = key(U'=', ModifierFlag::Command);
    // 300 presses are more than the 256 rows allowed, so the last ones must change nothing.
    for (int i = 0; i < 300; ++i) view->performKeyEquivalent(equals);
    EXPECT_EQ(view->rowCount(), 256u);
    EXPECT_EQ(view->colCount(), 3u);  // 2 columns for 300, 1 for 2
    expectWithinTable();
    KeyEvent minus = key(U'-', ModifierFlag::Command);
    for (int i = 0; i < 300; ++i) view->performKeyEquivalent(minus);
    EXPECT_EQ(view->rowCount(), 1u);
    EXPECT_EQ(view->colCount(), 256u);  // the bunch of 300 is cut at the table's edge
    // The cut bunch of 300 fills all 256 columns, which leaves none for the bunch of 2.
    EXPECT_EQ(view->bunchCount(), 1u);
    expectWithinTable();
}

}  // namespace
}  // namespace lumo::testing
