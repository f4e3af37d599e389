// How each cell is drawn without a drag: opacity by filter, group, Function key
// and the pressed look; the running highlight in its styles; which cells a
// partial redraw paints.

#include "IconGridPainterFixture.h"

namespace lumo::testing {
namespace {

using namespace canvas_op;

// The tests change one condition at a time (filter, group, modifier key, settings, pressed button)
// and read the result from the recorded operations: icon opacity from the images, highlights from
// the paths.
class IconGridPainterCellTest : public IconGridPainterFixture {
protected:
    // The highlight shapes drawn over one cell: filled and stroked paths lying inside it.
    struct Highlights {
        std::vector<FillPath> fills;
        std::vector<StrokePath> strokes;
    };
    Highlights highlightsIn(const RecordingCanvas& canvas, const std::string& name) {
        // Taken from the current layout, so the helper must run while the grid still shows what
        // the canvas recorded.
        const Rect cell = cellRect(cellOf(name));
        Highlights found;
        // Paths are compared exactly, so the background and any marker stay out. Two fills count:
        // the cell inset by 1 with radius 3, and the cell itself with radius 4.
        for (const FillPath& op : canvas.all<FillPath>())
            if (op.path == Path().addRoundedRect(insetRect(cell, 1, 1), 3, 3) ||
                op.path == Path().addRoundedRect(cell, 4, 4))
                found.fills.push_back(op);
        // Strokes count on the inset shape alone; a stroke along any other path is not collected.
        for (const StrokePath& op : canvas.all<StrokePath>())
            if (op.path == Path().addRoundedRect(insetRect(cell, 1, 1), 3, 3)) found.strokes.push_back(op);
        return found;
    }
};

TEST_F(IconGridPainterCellTest, IconsAreDrawnIntoTheirIconSquareAtFullOpacityWithHighQualityInterpolation) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    show(AppGroup::Included);
    const RecordingCanvas canvas = draw();
    // The total matters as much as the single cells: three images overall and one inside each cell
    // leave none drawn elsewhere.
    ASSERT_EQ(canvas.all<DrawImage>().size(), 3u);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        SCOPED_TRACE(name);
        const std::vector<DrawImage> images = imagesIn(canvas, cellRect(cellOf(name)));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images.front().destination, iconRect(cellOf(name)));
        EXPECT_EQ(images.front().opacity, 1.0);
        EXPECT_EQ(images.front().interpolation, Interpolation::High);
        EXPECT_EQ(images.front().image->name(), app(name)->icon()->name());
    }
}

TEST_F(IconGridPainterCellTest, WithSpectrumsShownAnAnalysedApplicationDrawsItsSpectrumAndTheOthersTheirIcon) {
    scanFound({apps({"Alpha", "Beta"})});
    // An opaque icon of one strong red, so that the colour analysis has something to find.
    auto red = std::make_shared<Bitmap>(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) red->setStraightPixel(x, y, 230, 20, 20, 255);
    const LMAppRef alpha = app("Alpha");
    alpha->setIcon(Image::fromBitmap(red, "red"));
    // Given after the icon is set, and for Alpha alone. Beta gets no parameters here and stands
    // for an application whose icon must be drawn instead of a spectrum.
    alpha->setColorSortParameters(catalog->iconParametersFromPreferences());
    ASSERT_FALSE(alpha->sortedColors().empty()) << "the analysis found no colour";
    show(AppGroup::Included);
    // With spectrums off, an analysed application still draws its plain icon.
    const std::vector<DrawImage> before = imagesIn(draw(), cellRect(cellOf("Alpha")));
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.front().image->name(), "red");

    prefs.setInteger("groupContentsSortOrder", 2);
    // The two asserts stop the test if the shortcut was not taken or the mode is off, since the
    // image checks below would then fail for another reason.
    ASSERT_TRUE(view->performKeyEquivalent(key(U'`', ModifierFlag::Command)));
    ASSERT_TRUE(view->showIconSpectrums());
    const RecordingCanvas canvas = draw();
    const std::vector<DrawImage> alphaImages = imagesIn(canvas, cellRect(cellOf("Alpha")));
    ASSERT_EQ(alphaImages.size(), 1u);
    EXPECT_EQ(alphaImages.front().image->name(), "spectrum");
    EXPECT_TRUE(alphaImages.front().image->picture());
    // The spectrum takes the place of the icon in the same square, so the layout does not change
    // with the mode.
    EXPECT_EQ(alphaImages.front().destination, iconRect(cellOf("Alpha")));
    const std::vector<DrawImage> betaImages = imagesIn(canvas, cellRect(cellOf("Beta")));
    ASSERT_EQ(betaImages.size(), 1u);
    EXPECT_EQ(betaImages.front().image->name(), app("Beta")->icon()->name());
}

TEST_F(IconGridPainterCellTest, AFilteredOutApplicationIsFadedUntilTheFilterIsCleared) {
    scanFound({apps({"Safari", "Mail", "Notes"})});
    show(AppGroup::Included);
    // Mail is the one name containing an m, so Safari and Notes are filtered out.
    view->handleKeyDown(key(U'm'));
    ASSERT_TRUE(view->isAppKeyFilteredOut(app("Safari").get()));
    RecordingCanvas canvas = draw();
    // Filtered icons are still drawn, so iconOpacity has a value to read. The fade is the default
    // excludedIconAlpha of 0.15; the tolerance is needed because a float 0.15 differs slightly
    // from the double.
    EXPECT_NEAR(*iconOpacity(canvas, "Safari"), 0.15, 1e-6);
    EXPECT_NEAR(*iconOpacity(canvas, "Notes"), 0.15, 1e-6);
    EXPECT_EQ(*iconOpacity(canvas, "Mail"), 1.0);

    // Cancelling reports that it was handled and drops the filter, after which all three icons are
    // opaque again.
    ASSERT_TRUE(view->handleCancelOperation());
    canvas = draw();
    for (const char* name : {"Safari", "Mail", "Notes"}) EXPECT_EQ(*iconOpacity(canvas, name), 1.0) << name;
}

TEST_F(IconGridPainterCellTest, FadedIconsFollowTheExcludedIconAlphaSetting) {
    scanFound({apps({"Safari", "Mail"})});
    show(AppGroup::Included);
    // A value unlike the default 0.15, so a fixed fade in the drawing would be noticed.
    prefs.setDouble("excludedIconAlpha", 0.5);
    view->handleKeyDown(key(U'm'));
    EXPECT_NEAR(*iconOpacity(draw(), "Safari"), 0.5, 1e-6);
}

TEST_F(IconGridPainterCellTest, ExcludedApplicationsAreFadedAmongAllAndOpaqueInTheExcludedGroup) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    catalog->excludeApp(app("Beta"));
    struct Case {
        std::int64_t group;
        double beta;
    };
    // Being excluded fades an icon where it stands among others, in both forms of Total. In the
    // Excluded groups it is what the user asked to see, so it is drawn at full opacity.
    for (const Case& c : {Case{AppGroup::Total, 0.15}, Case{AppGroup::TotalFlat, 0.15}, Case{AppGroup::Excluded, 1.0},
                          Case{AppGroup::ExcludedFlat, 1.0}}) {
        SCOPED_TRACE(c.group);
        show(c.group);
        const RecordingCanvas canvas = draw();
        EXPECT_NEAR(*iconOpacity(canvas, "Beta"), c.beta, 1e-6);
        // An Excluded group has no icon of Alpha, so there would be no opacity to read for it.
        if (c.group == AppGroup::Total) {
            EXPECT_EQ(*iconOpacity(canvas, "Alpha"), 1.0);
        }
    }
}

TEST_F(IconGridPainterCellTest, ARunningApplicationAmongAllGetsARedFilledRoundedHighlight) {
    scanFound({apps({"Alpha", "Beta"})});
    setRunning({"Beta"});
    // Total is used because the Running group draws no running highlight, as a later test shows.
    show(AppGroup::Total);
    const RecordingCanvas canvas = draw();
    const Highlights beta = highlightsIn(canvas, "Beta");
    ASSERT_EQ(beta.fills.size(), 1u);
    // The default style is filled without stroke, which gives the inset shape with radius 3.
    EXPECT_EQ(beta.fills.front().path, Path().addRoundedRect(insetRect(cellRect(cellOf("Beta")), 1, 1), 3, 3));
    EXPECT_EQ(beta.fills.front().color, Color::red_());
    EXPECT_TRUE(highlightsIn(canvas, "Alpha").fills.empty());
    // The query must agree with what was drawn.
    EXPECT_TRUE(painter->isHighlightedRow(cellOf("Beta").row, cellOf("Beta").col));
}

TEST_F(IconGridPainterCellTest, HoldingTheFunctionKeyRemovesHighlightsAndFadesWhatIsNotRunning) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    setRunning({"Beta"});
    show(AppGroup::Total);
    // While the key is held, opacity takes over from the highlight as the sign of running: Beta
    // stays at 1.0 without its red shape, and the other two fade to 0.15.
    view->readModifierKeysFromEvent(ModifierFlag::Function);
    ASSERT_TRUE(view->functionKeyDown());
    const RecordingCanvas canvas = draw();
    EXPECT_TRUE(highlightsIn(canvas, "Beta").fills.empty());
    EXPECT_EQ(*iconOpacity(canvas, "Beta"), 1.0);
    EXPECT_NEAR(*iconOpacity(canvas, "Alpha"), 0.15, 1e-6);
    EXPECT_NEAR(*iconOpacity(canvas, "Gamma"), 0.15, 1e-6);
}

TEST_F(IconGridPainterCellTest, TheRunningGroupHighlightsNothingForRunning) {
    // The group is filled by the running set alone; no scan result is needed.
    setRunning({"Alpha", "Beta"});
    show(AppGroup::Running);
    const RecordingCanvas canvas = draw();
    EXPECT_EQ(canvas.all<FillPath>().size(), 1u);  // the background only
    EXPECT_TRUE(canvas.all<StrokePath>().empty());
    EXPECT_EQ(*iconOpacity(canvas, "Alpha"), 1.0);
    EXPECT_EQ(*iconOpacity(canvas, "Beta"), 1.0);
}

// The two settings and the shape they should produce. The radius is read only where a fill is
// expected, so the other rows leave it at 0.
struct HighlightStyleCase {
    bool filled, stroked;
    bool expectFill;
    double fillRadius;  // 3 inside the cell inset by 1, 4 on the cell itself
    bool expectStroke;
};

TEST_F(IconGridPainterCellTest, TheHighlightStyleFollowsTheTwoSettingsAndTheIconIsAlwaysDrawn) {
    // One setting alone gives a fill or a stroke on the inset shape. Both together give a fill of
    // the whole cell with radius 4 and no stroke on the inset shape, so the combination is not
    // simply the sum of the two. With both off there is no highlight, and the icon is still drawn.
    const HighlightStyleCase cases[] = {
        {true, false, true, 3, false},
        {false, true, false, 0, true},
        {true, true, true, 4, false},
        {false, false, false, 0, false},
    };
    scanFound({apps({"Alpha"})});
    setRunning({"Alpha"});
    show(AppGroup::Total);
    const Rect cell = cellRect(cellOf("Alpha"));
    for (const HighlightStyleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filled " << c.filled << " stroked " << c.stroked);
        // The painter is kept between rows, so each row also relies on it following a change of
        // these settings.
        prefs.setBool("drawFilledIconHighlight", c.filled);
        prefs.setBool("drawStrokedIconHighlight", c.stroked);
        const RecordingCanvas canvas = draw();
        const Highlights found = highlightsIn(canvas, "Alpha");
        ASSERT_EQ(found.fills.size(), c.expectFill ? 1u : 0u);
        if (c.expectFill) {
            // The radius selects the rectangle as well: 4 belongs to the full cell, 3 to the cell
            // inset by 1.
            const Rect shape = c.fillRadius == 4 ? cell : insetRect(cell, 1, 1);
            EXPECT_EQ(found.fills.front().path, Path().addRoundedRect(shape, c.fillRadius, c.fillRadius));
        }
        ASSERT_EQ(found.strokes.size(), c.expectStroke ? 1u : 0u);
        if (c.expectStroke) {
            // A stroke is centred on its path: with the path inset by 1, a width of 2 runs from
            // the cell's edge to 2 inside it and does not spill into the neighbours.
            EXPECT_EQ(found.strokes.front().lineWidth, 2.0);
            EXPECT_EQ(found.strokes.front().color, Color::red_());
        }
        EXPECT_EQ(*iconOpacity(canvas, "Alpha"), 1.0);
    }
}

TEST_F(IconGridPainterCellTest, AFadedRunningApplicationHasItsHighlightFadedToo) {
    scanFound({apps({"Safari", "Mail"})});
    setRunning({"Safari"});
    show(AppGroup::Total);
    // Safari runs but does not match the m, so both rules apply to the same cell.
    view->handleKeyDown(key(U'm'));
    const Highlights safari = highlightsIn(draw(), "Safari");
    ASSERT_EQ(safari.fills.size(), 1u);
    // The highlight is kept and multiplied by the icon's fade: alpha 1 of the red times 0.15.
    EXPECT_NEAR(safari.fills.front().color.alpha, 0.15, 1e-6);
    EXPECT_EQ(safari.fills.front().color.withAlpha(1), Color::red_());
}

TEST_F(IconGridPainterCellTest, TheCellPressedUnderThePointerLooksPushedIn) {
    scanFound({apps({"Alpha", "Beta"})});
    show(AppGroup::Included);
    view->selectCoords(cellOf("Beta"));
    // Selection alone changes nothing; the pressed look needs the held button as well.
    EXPECT_EQ(*iconOpacity(draw(), "Beta"), 1.0);
    painter->setMouseButtonHeld(true);
    const RecordingCanvas canvas = draw();
    // Pressed uses the same 0.15 as a faded icon, and applies to the selected cell alone.
    EXPECT_NEAR(*iconOpacity(canvas, "Beta"), 0.15, 1e-6);
    EXPECT_EQ(*iconOpacity(canvas, "Alpha"), 1.0);
}

TEST_F(IconGridPainterCellTest, EmptyCellsDrawNothingAndPlacesOutsideTheGridAnswerPlainly) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    show(AppGroup::IncludedFlat);
    // Without an empty cell the image count below would prove nothing about empty cells.
    ASSERT_GT(view->rowCount() * view->colCount(), 3u) << "the layout leaves no empty cell";
    EXPECT_EQ(draw().all<DrawImage>().size(), 3u);
    // Rows far beyond this small grid, and the value for no place at all. They must be answered
    // without reading a cell: opaque, not highlighted, not decorated, nothing drawn.
    for (std::uint64_t row : {std::uint64_t{255}, std::uint64_t{256}, kNotFound}) {
        EXPECT_TRUE(painter->isOpaqueRow(row, 0));
        EXPECT_FALSE(painter->isHighlightedRow(row, 0));
        EXPECT_FALSE(painter->isDecoratedRow(row, 0));
        RecordingCanvas canvas;
        painter->drawCellforRow(canvas, row, 0);
        EXPECT_TRUE(canvas.ops().empty());
    }
}

TEST_F(IconGridPainterCellTest, AnEmptyGroupDrawsOnlyTheBackground) {
    show(AppGroup::Favorites);
    const RecordingCanvas canvas = draw();
    // Counting all operations also rules out lines, strokes and text, which the fill count alone
    // would not.
    EXPECT_EQ(canvas.ops().size(), 1u);
    EXPECT_EQ(canvas.all<FillPath>().size(), 1u);
}

// ---- partial redraws ----

struct DirtyCase {
    // The text names the row in a failure message. The pieces are the separate rectangles of the
    // redraw, and an empty list means none were reported.
    const char* what;
    Rect cell, dirty;
    std::vector<Rect> pieces;
    bool draws;
};

// The function is static and depends on its arguments alone, so this test needs no fixture.
TEST(IconGridPainterNeedsToDrawTest, ACellIsDrawnWhenItMeetsTheDirtyRectangleAndOneOfThePieces) {
    const Rect cell(10, 10, 20, 20);
    // The cell covers 10 to 30 on both axes. A rectangle starting at x = 30 shares just an edge
    // and does not count. A single piece is not consulted, so the one at 80 does not stop the
    // drawing. With two pieces, one must overlap: 25 to 75 does, from 25 to 30, while 0 to 5 and
    // 80 to 85 miss. The last row shows that a matching piece does not help when the dirty
    // rectangle itself misses the cell.
    const DirtyCase cases[] = {
        {"inside the dirty rectangle", cell, Rect(0, 0, 100, 100), {}, true},
        {"outside", cell, Rect(50, 50, 10, 10), {}, false},
        {"touching an edge only", cell, Rect(30, 10, 10, 10), {}, false},
        {"one piece reported", cell, Rect(0, 0, 100, 100), {Rect(80, 80, 5, 5)}, true},
        {"meets the bounding rectangle but no piece", cell, Rect(0, 0, 100, 100),
         {Rect(0, 0, 5, 5), Rect(80, 80, 5, 5)}, false},
        {"meets the second piece", cell, Rect(0, 0, 100, 100), {Rect(0, 0, 5, 5), Rect(25, 25, 50, 50)}, true},
        {"a piece meets but the dirty rectangle does not", cell, Rect(60, 60, 5, 5),
         {Rect(0, 0, 50, 50), Rect(60, 60, 5, 5)}, false},
    };
    for (const DirtyCase& c : cases)
        EXPECT_EQ(IconGridPainter::needsToDrawRect(c.cell, c.dirty, c.pieces), c.draws) << c.what;
}

TEST_F(IconGridPainterCellTest, ASelectionChangeRedrawsJustTheTwoCellsItTouches) {
    scanFound({apps({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"})});
    show(AppGroup::Included);
    view->selectCoords(cellOf("Alpha"));
    // Cleared after the first selection, so the two rectangles below belong to the move: the cell
    // left and the cell entered.
    host.clearRecords();
    view->selectCoords(cellOf("Epsilon"));
    ASSERT_EQ(host.redrawnRects.size(), 2u);
    RecordingCanvas canvas;
    // The requested rectangles go straight back to the painter as pieces. Cells lying between the
    // two must stay undrawn even where the bounding rectangle covers them.
    painter->drawRegion(canvas, host.redrawnRects);
    std::vector<Rect> drawn;
    for (const DrawImage& op : canvas.all<DrawImage>()) drawn.push_back(op.destination);
    // Two images in all, and both expected squares among them, in whatever order they were drawn.
    EXPECT_EQ(drawn.size(), 2u);
    for (const char* name : {"Alpha", "Epsilon"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), iconRect(cellOf(name))), drawn.end()) << name;

    RecordingCanvas whole;
    // An empty list stands for the whole grid, so all six icons are drawn.
    painter->drawRegion(whole, {});
    EXPECT_EQ(whole.all<DrawImage>().size(), 6u);
}

}  // namespace
}  // namespace lumo::testing
