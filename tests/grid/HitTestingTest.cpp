// From points to grid places, and from applications to cells.

#include "fakes/GridFixture.h"

namespace lumo::testing {
namespace {

// Checks how a view translates points into places in the grid, and applications into cells and
// back. A place names a row and column, a bunch, a spacer between bunches and a margin; the parts
// a point does not hit hold kNotFound, shortened here to N. Each test first builds a grid of known
// size, because the literal points only make sense in that layout. Points count from the bottom
// left, so the first row has the largest y.
constexpr std::uint64_t N = kNotFound;

// The arguments keep the field order of Coords. The cases below use margin 0 for the top, 1 for
// the right, 2 for the bottom and 3 for the left.
Coords place(std::uint64_t row, std::uint64_t col, std::uint64_t bunch, std::uint64_t spacer, std::uint64_t margin) {
    return Coords{row, col, bunch, spacer, margin};
}

class HitTestingTest : public GridFixture {
protected:
    // 10 applications, 4 rows x 3 columns of 68-point cells: a view of 228 x 296.
    void showFlatGrid() {
        host.maxSize = Size{1024, 1024};
        flat = numberedApps(10);
        scanFound({flat});
        makeView(AppGroup::TotalFlat);
        // Three columns of 68 and two 12-point margins make 228; four rows and the same margins
        // make 296.
        ASSERT_EQ(view->viewSize(), (Size{228, 296}));
    }
    // Bunches of 5, 3 and 1 side by side, 3 rows x 4 columns: a view of 364 x 228
    // with bunch gaps at x 148..182 and 250..284.
    void showBunches() {
        host.maxSize = Size{1624, 1024};
        scanFound(bunchesOfSizes({5, 3, 1}));
        makeView(AppGroup::Total);
        // Bunches of 5, 3 and 1 take 2, 1 and 1 columns in three rows. Four columns make 272, the
        // two margins 24 and the two gaps of 34 another 68, which gives 364.
        ASSERT_EQ(view->viewSize(), (Size{364, 228}));
    }
    AppList flat;
};

TEST_F(HitTestingTest, FlatListPoints) {
    showFlatGrid();
    struct Case {
        Point point;
        Coords expected;
        const char* what;
    };
    const Rect first = view->cellAt(0, 0).rect;
    // A cell owns its left and top edges but not its bottom one, so a point on the line between
    // two rows belongs to the lower row alone. In a corner the bottom margin wins over the left
    // one.
    const Case cases[] = {
        {centreOf(0, 1), place(0, 1, 0, N, N), "second icon of the first row"},
        {Point{100, 290}, place(N, N, 0, N, 0), "top margin strip: the one bunch covers the whole view"},
        {Point{5, 100}, place(N, N, 0, N, 3), "left margin strip"},
        {Point{5, 5}, place(N, N, 0, N, 2), "bottom-left corner counts as bottom"},
        {Point{first.minX(), first.midY()}, place(0, 0, 0, N, N), "left edge belongs to the cell"},
        {Point{first.midX(), first.maxY()}, place(0, 0, 0, N, N), "top edge belongs to the cell"},
        {Point{first.midX(), first.minY()}, place(1, 0, 0, N, N), "bottom edge belongs to the cell below"},
        {Point{-1, 100}, Coords::empty(), "left of the view"},
        {Point{100, 297}, Coords::empty(), "above the view"},
    };
    for (const Case& c : cases) EXPECT_EQ(view->coordsOfPoint(c.point), c.expected) << c.what;
}

TEST_F(HitTestingTest, BunchesSideBySidePoints) {
    showBunches();
    struct Case {
        Point point;
        Coords expected;
        const char* what;
    };
    // A spacer has the number of the bunch after it, so three bunches have spacers 0 to 3. With
    // bunches side by side the left strip is spacer 0, whereas in the flat list it still belongs
    // to bunch 0. Bunch 0 has six cells for five applications, which leaves row 2, column 1 empty
    // but still a valid place.
    const Case cases[] = {
        {Point{160, 100}, place(N, N, N, 1, N), "gap between bunch 0 and bunch 1"},
        {Point{160, 220}, place(N, N, N, 1, 0), "the same gap in the top margin strip"},
        {Point{5, 100}, place(N, N, N, 0, 3), "leftmost strip: spacer 0 and the left margin"},
        {Point{5, 225}, place(N, N, N, 0, 0), "leftmost strip at the top"},
        {Point{5, 5}, place(N, N, N, 0, 2), "leftmost strip at the bottom"},
        {Point{358, 100}, place(N, N, N, 3, 1), "rightmost strip: the last spacer and the right margin"},
        {Point{100, 220}, place(N, N, 0, N, 0), "bunch band over the top margin"},
        {centreOf(0, 2), place(0, 2, 1, N, N), "first cell of the second bunch"},
        {centreOf(2, 1), place(2, 1, 0, N, N), "empty cell past the bunch's last application"},
    };
    for (const Case& c : cases) EXPECT_EQ(view->coordsOfPoint(c.point), c.expected) << c.what;
    EXPECT_FALSE(view->appAtCoords(view->coordsOfPoint(centreOf(2, 1))));
    EXPECT_TRUE(view->appAtCoords(view->coordsOfPoint(centreOf(0, 2))));
}

TEST_F(HitTestingTest, BunchesAsRowsPoints) {
    host.maxSize = Size{624, 1024};
    prefs.setInteger("groupOrientation", 1);
    prefs.setInteger("iconReadingOrder", 2);
    scanFound(bunchesOfSizes({5, 3, 1}));
    makeView(AppGroup::Total);
    ASSERT_EQ(view->viewSize(), (Size{228, 364}));
    // The bands take 2, 1 and 1 rows from the top. The first ends at 364 - 12 - 136 = 216 and the
    // gap reaches down to 182, so y 190 falls inside it.
    EXPECT_EQ(view->coordsOfPoint(Point{100, 190}), place(N, N, N, 1, N));  // gap between the first two bands
    EXPECT_EQ(view->coordsOfPoint(Point{5, 190}), place(N, N, N, 1, 3));
    EXPECT_EQ(view->coordsOfPoint(centreOf(2, 1)), place(2, 1, 1, N, N));
    EXPECT_EQ(view->coordsOfPoint(centreOf(1, 2)), place(1, 2, 0, N, N));
}

TEST_F(HitTestingTest, GapBetweenCellsOfOneBunchHitsOnlyTheBunch) {
    prefs.setInteger("iconSpacing", 4);
    host.maxSize = Size{1024, 1024};
    scanFound({numberedApps(10)});
    makeView(AppGroup::TotalFlat);
    const Rect first = view->cellAt(0, 0).rect;
    ASSERT_EQ(view->cellAt(0, 1).rect.minX(), first.maxX() + 4);
    // Two points past the edge is the middle of the 4-point gap: no row or column is hit, yet the
    // bunch is.
    EXPECT_EQ(view->coordsOfPoint(Point{first.maxX() + 2, first.midY()}), place(N, N, 0, N, N));
    EXPECT_EQ(view->coordsOfPoint(Point{first.midX(), first.minY() - 2}), place(N, N, 0, N, N));
}

TEST_F(HitTestingTest, EmptyGroupGivesTheEmptyPlaceEverywhere) {
    host.frame = Size{300, 200};
    makeView(AppGroup::Favorites);
    // Two of these points lie close to the frame's edges, where a filled grid would report a
    // margin.
    for (Point p : {Point{150, 100}, Point{1, 199}, Point{299, 1}})
        EXPECT_EQ(view->coordsOfPoint(p), Coords::empty());
}

TEST_F(HitTestingTest, ApplicationsToCellsAndBack) {
    showFlatGrid();
    // With three columns, index 4 is row 4 / 3 = 1 and column 4 % 3 = 1.
    EXPECT_EQ(view->coordsOfApp(flat[4].get()), Coords::cell(1, 1));
    EXPECT_EQ(view->rectOfApp(flat[4].get()), view->cellAt(1, 1).rect);
    EXPECT_EQ(view->appAtPoint(centreOf(1, 1)), flat[4]);
    // Equality is by path: a second record of the same path finds the cell too.
    const LMAppRef twin = LMApp::make(flat[7]->path());
    EXPECT_EQ(view->coordsOfApp(twin.get()), Coords::cell(2, 1));

    const LMAppRef stranger = app("Stranger");
    EXPECT_EQ(view->coordsOfApp(stranger.get()), Coords::empty());
    EXPECT_EQ(view->rectOfApp(stranger.get()), Rect());
    EXPECT_EQ(view->coordsOfApp(nullptr), Coords::empty());
}

TEST_F(HitTestingTest, PlacesOutsideTheGridHoldNoApplicationEvenWhenTheTableDoes) {
    showFlatGrid();
    scanFound({numberedApps(2)});  // 2 rows x 1 column now
    ASSERT_EQ(view->rowCount(), 2u);
    ASSERT_EQ(view->colCount(), 1u);
    ASSERT_TRUE(view->cellAt(3, 0).app);  // left over from the larger grid
    // The cell table can be larger than the grid, so lookups have to check the row and column
    // counts and not just whether the table has an entry.
    EXPECT_FALSE(view->appAtCoords(Coords::cell(3, 0)));
    EXPECT_EQ(view->rectOfCoords(Coords::cell(3, 0)), Rect());
    EXPECT_FALSE(view->appAtCoords(Coords::empty()));
}

}  // namespace
}  // namespace lumo::testing
