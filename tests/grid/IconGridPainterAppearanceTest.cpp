// The painter's appearance settings, the background, the scanning display and
// the redraw requests for changed icons.

#include <cmath>

#include "IconGridPainterFixture.h"

namespace lumo::testing {
namespace {

using namespace canvas_op;

class IconGridPainterAppearanceTest : public IconGridPainterFixture {};

// One row of the table below: the window settings to write, then the text colour that must follow
// from them.
struct TextColorCase {
    double windowAlpha;
    Color windowColor;
    Color expectedText;
};

TEST_F(IconGridPainterAppearanceTest, TextColourContrastsWithTheWindowUnlessTheWindowIsTransparent) {
    // The two coloured rows tell the greatest channel from an average. Blue 0.2, 0.2, 0.9 averages
    // about 0.43, which would count as dark and give white text, but its greatest channel is 0.9,
    // so black is expected. The red row reaches 0.7 and counts as dark, so the cut lies between
    // the two. The last two rows put black text on a black window: near alpha 0 the colour no
    // longer matters, and 0.005 already falls under that rule while 0.5 does not.
    const TextColorCase cases[] = {
        {0.85, Color::black(), Color::white()},
        {0.85, Color::white(), Color::black()},
        {0.5, Color{0.2, 0.2, 0.9, 1}, Color::black()},  // brightness 0.9: light
        {0.5, Color{0.7, 0.1, 0.1, 1}, Color::white()},  // brightness 0.7: dark
        {0.0, Color::black(), Color::black()},           // transparent: black whatever the colour
        {0.005, Color::black(), Color::black()},
    };
    scanFound({apps({"Alpha"})});
    show(AppGroup::Included);
    for (const TextColorCase& c : cases) {
        SCOPED_TRACE(c.windowAlpha);
        // Both settings are written after show, and the getters are asked with no draw in between,
        // so the answers may not depend on a redraw having happened.
        prefs.setColor("windowColor", c.windowColor);
        prefs.setDouble("windowAlpha", c.windowAlpha);
        EXPECT_EQ(painter->textColor(), c.expectedText);
        EXPECT_EQ(painter->smallAttribs().color, c.expectedText);
        EXPECT_EQ(painter->smallAttribs().pointSize, 10.0);
        EXPECT_EQ(painter->winColor(), c.windowColor);
        // The setting is a double and this macro compares floats within a few units in the last
        // place, so the expected value is narrowed to float first.
        EXPECT_FLOAT_EQ(painter->winAlpha(), static_cast<float>(c.windowAlpha));
    }
}

TEST_F(IconGridPainterAppearanceTest, DefaultsAreReadAtConstruction) {
    show(AppGroup::Included);
    // Nothing in this test writes a setting, so a change to a default value shows up here.
    EXPECT_FLOAT_EQ(painter->excludedOpacity(), 0.15f);
    EXPECT_TRUE(painter->drawFilledIconHighlight());
    EXPECT_FALSE(painter->drawStrokedIconHighlight());
    EXPECT_EQ(painter->iconHighlightColor(), Color::red_());
    EXPECT_FLOAT_EQ(painter->winAlpha(), 0.85f);
    EXPECT_EQ(painter->textColor(), Color::white());  // on the default black window
    EXPECT_EQ(painter->imageInterpolation(), Interpolation::High);
}

TEST_F(IconGridPainterAppearanceTest, EveryAppearanceSettingIsFollowedAndRedrawsTheWholeView) {
    show(AppGroup::Included);
    // Forgets the redraws show caused, so that the count at the end comes from the four writes
    // below.
    host.clearRecords();
    prefs.setDouble("excludedIconAlpha", 0.4);
    prefs.setBool("drawFilledIconHighlight", false);
    prefs.setBool("drawStrokedIconHighlight", true);
    prefs.setColor("iconHighlightColor", Color{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(painter->excludedOpacity(), 0.4f);
    EXPECT_FALSE(painter->drawFilledIconHighlight());
    EXPECT_TRUE(painter->drawStrokedIconHighlight());
    EXPECT_EQ(painter->iconHighlightColor(), (Color{0, 0, 1, 1}));
    // Four writes need at least four whole redraws. It is a lower bound because the grid may ask
    // for a redraw of its own on a setting, as it does for windowAlpha in the next test.
    EXPECT_GE(host.wholeRedraws, 4);
}

TEST_F(IconGridPainterAppearanceTest, APainterThatIsGoneNoLongerFollowsTheSettings) {
    show(AppGroup::Included);
    painter.reset();
    // Cleared after the painter is destroyed, so nothing requested before or during its end is
    // counted.
    host.clearRecords();
    prefs.setDouble("windowAlpha", 0.3);  // would reach a destroyed painter if it still observed
    // The second channel the painter listens on. A living painter asks for one whole redraw per
    // progress step, so the count of 1 below shows that neither the setting nor this step reached
    // it.
    NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr,
                                             Value::dictionary({{"step", 1}, {"count", 2}}));
    EXPECT_EQ(host.wholeRedraws, 1);  // the grid's own redraw only
}

TEST_F(IconGridPainterAppearanceTest, BackgroundIsARoundedRectangleOverTheBoundsAtThirtyPercentOfTheWindowAlpha) {
    scanFound({apps({"Alpha", "Beta"})});
    show(AppGroup::Included);
    prefs.setColor("windowColor", Color{0.2, 0.4, 0.6, 1});
    const RecordingCanvas canvas = draw();
    const std::vector<FillPath> fills = canvas.all<FillPath>();
    ASSERT_FALSE(fills.empty());
    // The background has to be the first fill: drawn later it would cover icons and highlights.
    EXPECT_EQ(fills.front().path, Path().addRoundedRect(bounds(), 9.0, 9.0));
    // The default window alpha 0.85 times 0.3 gives 0.255. The tolerance absorbs the rounding of a
    // float alpha.
    EXPECT_NEAR(fills.front().color.alpha, 0.85 * 0.3, 1e-6);
    // Alpha was checked above, so it is set to 1 here to compare the colour channels alone.
    EXPECT_EQ(fills.front().color.withAlpha(1), (Color{0.2, 0.4, 0.6, 1}));
}

TEST_F(IconGridPainterAppearanceTest, TransparentWindowDrawsAClearBackgroundOpaqueBlackTextAndHalfBlackLines) {
    favorites({{"Alpha", "Beta"}, {"Gamma"}, {"Delta"}});
    show(AppGroup::Favorites);
    prefs.setDouble("windowAlpha", 0);
    const RecordingCanvas grid = draw();
    ASSERT_FALSE(grid.all<FillPath>().empty());
    // The fill is still issued at alpha 0 rather than skipped, so the first fill remains the
    // background.
    EXPECT_EQ(grid.all<FillPath>().front().color.alpha, 0.0);
    const std::vector<Line> lines = grid.all<Line>();
    ASSERT_EQ(lines.size(), 2u);  // the two gaps between three bunches
    // Half of the window alpha would be 0 and leave the lines invisible; a transparent window
    // therefore has its own rule, black at 0.5.
    for (const Line& line : lines) EXPECT_EQ(line.color, (Color{0, 0, 0, 0.5}));

    // A count above 0 starts the scanning display. The step carries no label, which is why a
    // single text is expected.
    NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr,
                                             Value::dictionary({{"step", 1}, {"count", 3}}));
    const std::vector<Text> texts = draw().all<Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().attributes.color, Color::black());
}

TEST_F(IconGridPainterAppearanceTest, LinesBetweenBunchesTakeHalfTheWindowAlpha) {
    favorites({{"Alpha"}, {"Beta"}});
    show(AppGroup::Favorites);
    prefs.setDouble("windowAlpha", 0.6);
    const std::vector<Line> lines = draw().all<Line>();
    ASSERT_EQ(lines.size(), 1u);
    // Half of 0.6 is 0.3.
    EXPECT_NEAR(lines.front().color.alpha, 0.3, 1e-6);
    // White is also the text colour on the default black window.
    EXPECT_EQ(lines.front().color.withAlpha(1), Color::white());
    EXPECT_EQ(lines.front().lineWidth, 1.0);
}

// A preferences file edited by hand can hold an opacity no slider offers; drawing
// takes the nearest end of the slider instead of handing the canvas an alpha of 5.
TEST_F(IconGridPainterAppearanceTest, AnOpacityBeyondTheSliderDrawsAsItsNearestEnd) {
    // The value written to the preferences and the one the painter must use: 5 becomes 1, -2
    // becomes 0, and 0.6 passes unchanged.
    struct Case {
        double stored, drawn;
    } cases[] = {{5, 1}, {1.5, 1}, {-2, 0}, {0.6, 0.6}};
    favorites({{"Alpha"}, {"Beta"}});
    show(AppGroup::Favorites);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.setDouble("windowAlpha", c.stored);
        prefs.setDouble("excludedIconAlpha", c.stored);
        EXPECT_FLOAT_EQ(painter->winAlpha(), static_cast<float>(c.drawn));
        EXPECT_FLOAT_EQ(painter->excludedOpacity(), static_cast<float>(c.drawn));
        const RecordingCanvas canvas = draw();
        ASSERT_FALSE(canvas.all<FillPath>().empty());
        // For a stored 5 the body gets 0.3 * 1 = 0.3, where the raw value would give 1.5.
        EXPECT_NEAR(canvas.all<FillPath>().front().color.alpha, 0.3 * c.drawn, 1e-6) << "the inner body";
        ASSERT_EQ(canvas.all<Line>().size(), 1u);
        // Half of the limited alpha is 0.5 for a stored 5; half of the raw value would be 2.5 and
        // break this bound.
        EXPECT_LE(canvas.all<Line>().front().color.alpha, 1.0) << "the line between the bunches";
    }
}

// ---- scanning display ----

struct ProgressCase {
    const char* what;
    Value userInfo;
    bool busy;
    // Without a value, the painter must report no step text at all; the same holds for the label
    // below.
    std::optional<std::string> step;
    std::optional<std::string> label;
};

TEST_F(IconGridPainterAppearanceTest, ProgressStepsStartUpdateAndEndTheScanningDisplay) {
    show(AppGroup::Included);
    // The rows run in order on one painter, so each starts from the state the row before left. The
    // second must drop the label of the first, the third ends the display although it brings a
    // label, the fourth starts it again and must print the real 2.0 as 2, and the fifth ends it
    // because a missing count acts like 0.
    const ProgressCase cases[] = {
        {"step with label", Value::dictionary({{"step", 3}, {"count", 40}, {"label", "/usr/share/applications"}}), true,
         "Scanning 3 of 40", "/usr/share/applications"},
        {"step without label", Value::dictionary({{"step", 4}, {"count", 40}}), true, "Scanning 4 of 40",
         std::nullopt},
        {"count 0 ends it", Value::dictionary({{"step", 0}, {"count", 0}, {"label", "x"}}), false, std::nullopt,
         std::nullopt},
        {"count as real", Value::dictionary({{"step", 1}, {"count", 2.0}}), true, "Scanning 1 of 2", std::nullopt},
        {"no count ends it", Value::dictionary({{"step", 5}}), false, std::nullopt, std::nullopt},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearRecords();
        NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr, c.userInfo);
        EXPECT_EQ(painter->isBusyScanning(), c.busy);
        EXPECT_EQ(painter->scanningStep(), c.step);
        EXPECT_EQ(painter->scanningLabel(), c.label);
        // Each step costs exactly one whole redraw, including the steps that end the display.
        EXPECT_EQ(host.wholeRedraws, 1);
    }
}

TEST_F(IconGridPainterAppearanceTest, WhileScanningOnlyTheBackgroundAndTheTwoCentredLinesOfTextAreDrawn) {
    scanFound({apps({"Alpha", "Beta", "Gamma"})});
    show(AppGroup::Included);
    NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr,
                                             Value::dictionary({{"step", 7}, {"count", 12}, {"label", "Games"}}));
    // The same canvas is kept for measuring below, so the expected origins follow from its own
    // text widths.
    RecordingCanvas canvas;
    painter->drawRect(canvas, bounds());
    EXPECT_TRUE(canvas.all<DrawImage>().empty());
    EXPECT_TRUE(canvas.all<Line>().empty());
    EXPECT_EQ(canvas.all<FillPath>().size(), 1u);  // the background
    const std::vector<Text> texts = canvas.all<Text>();
    ASSERT_EQ(texts.size(), 2u);
    // Rounded down to a whole coordinate: a height of 301 gives 150.
    const double middle = std::floor(host.frame.height * 0.5);
    const double width = host.frame.width;
    EXPECT_EQ(texts[0].text, "Scanning 7 of 12");
    // Half of the space left over goes to the left of the text: a width of 400 and a text 80 wide
    // give x = 160.
    EXPECT_EQ(texts[0].origin, (Point{(width - canvas.measureText("Scanning 7 of 12", texts[0].attributes).width) * 0.5,
                                      middle}));
    EXPECT_EQ(texts[1].text, "Games");
    // Centred by its own width. The y axis points up, so 16 less puts the label below the step.
    EXPECT_EQ(texts[1].origin,
              (Point{(width - canvas.measureText("Games", texts[1].attributes).width) * 0.5, middle - 16}));
    EXPECT_EQ(texts[0].attributes.pointSize, 10.0);

    // Ending the scan must bring the three icons back without another call to show.
    NotificationCenter::defaultCenter().post(kShowProgressStepNotification, nullptr,
                                             Value::dictionary({{"step", 0}, {"count", 0}}));
    const RecordingCanvas after = draw();
    EXPECT_TRUE(after.all<Text>().empty());
    EXPECT_EQ(after.all<DrawImage>().size(), 3u);
}

// ---- icon changes ----

TEST_F(IconGridPainterAppearanceTest, AChangedIconRedrawsOnlyItsCellAndNothingForAnApplicationOutsideTheGrid) {
    scanFound({apps({"Alpha", "Beta"})});
    show(AppGroup::Included);
    const LMAppRef outside = app("Elsewhere");
    host.clearRecords();
    // Three posts, one in the grid, one for an application that is not shown and one without an
    // object. Just the first may ask for a redraw; the other two have no cell and must pass
    // without effect.
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, app("Beta").get());
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, outside.get());
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, nullptr);
    ASSERT_EQ(host.redrawnRects.size(), 1u);
    EXPECT_EQ(host.redrawnRects.front(), cellRect(cellOf("Beta")));
    EXPECT_EQ(host.wholeRedraws, 0);
}

}  // namespace
}  // namespace lumo::testing
