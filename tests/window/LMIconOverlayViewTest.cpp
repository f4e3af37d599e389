/*
 * Exercises the view laid over the icon grid, which draws a label pill beside the selected icon
 * and the typed filter string in the middle. Selections and filter strings reach it as
 * notifications posted by the fixture, and its timers run on the fixture's loop, which a test
 * advances by hand. The overlay asks a fake host for redraws and fades, and draws onto a recording
 * canvas, so shapes, texts and colours are compared as values rather than pixels. Choosing a side,
 * placing the pill and shortening text are static functions, called directly with bare rectangles
 * and a made-up text measure.
 */
#include "window/LMIconOverlayView.h"

#include <gtest/gtest.h>

#include "fakes/FakeOverlayHost.h"
#include "fakes/GridFixture.h"
#include "support/PreferenceTable.h"
#include "support/RecordingCanvas.h"
#include "support/Unicode.h"
#include "window/LMWindow.h"

namespace lumo {
namespace {

using lumo::testing::FakeOverlayHost;
using Side = LMIconOverlayView::Side;

// Gives the same preset versions for whatever path is asked and counts the questions, so that a
// test can tell when the lookup happens as well as what comes of it.
class CountingVersions : public ApplicationVersions {
public:
    AppVersions versions;
    int asked = 0;
    AppVersions versionsOf(const std::string&) override {
        ++asked;
        return versions;
    }
};

class LMIconOverlayViewTest : public lumo::testing::GridFixture {
protected:
    // The defaults go in before the overlay is built, so that a preference it reads from
    // construction onwards already has a registered value.
    LMIconOverlayViewTest() {
        LMWindow::registerDefaults(prefs);
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::GridView));
        prefs.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
        overlay = std::make_unique<LMIconOverlayView>(catalog.get(), &versions, overlayHost, prefs);
        overlay->awakeFromNib();
    }
    // The overlay was given the address of the versions and references to the host and the
    // preferences. It is destroyed here, while all of them still exist.
    ~LMIconOverlayViewTest() override { overlay.reset(); }

    // Announces a selection by path and icon rectangle, without a grid view. The rectangle is the
    // plain icon's; the enlargement by 4 on each side is the overlay's own work.
    void select(const LMAppRef& record, const Rect& rect) {
        Value info = Value::dictionary({{kAppKey, record->path()}, {kRectKey, valueWithRect(rect)}});
        NotificationCenter::defaultCenter().post(kSelectedAppChangedNotification, this, info);
    }
    // The same notification without a dictionary means that nothing is selected any more.
    void selectNothing() { NotificationCenter::defaultCenter().post(kSelectedAppChangedNotification, this); }
    // The interval travels with each string: it is the time in seconds that the string stays on
    // screen before it starts to fade.
    void typed(const std::string& filter, double interval = 1.0) {
        Value info = Value::dictionary({{kFilterStringKey, filter}, {kResetIntervalKey, interval}});
        NotificationCenter::defaultCenter().post(kFilterStringChangedNotification, this, info);
    }
    // Text 10 points a character and 16 high.
    static Size tenPerCharacter(const std::string& text, const TextAttributes&) {
        // The width counts code points, so an accented letter is 10 points wide although it takes
        // two bytes in UTF-8. A cut made by bytes would then show up in the expected strings.
        return {10.0 * double(toCodePoints(text).size()), 16};
    }

    CountingVersions versions;
    FakeOverlayHost overlayHost;
    std::unique_ptr<LMIconOverlayView> overlay;
};

TEST_F(LMIconOverlayViewTest, AnEightyPointLabelGetsANinetySixBySeventeenPill) {
    LMAppRef record = app("Zebra");
    // Enlarged by 4, the icon spans y 196.5 to 268.5, with its middle at 232.5. Taking off half of
    // the pill's 17 gives 224, so the half point in the icon's y puts the pill on a whole one.
    select(record, Rect(100, 200.5, 64, 64));
    // Any text but the app's name measures as nothing, so the pill gets its size of 80 + 16 by 16
    // + 1 only if the name is what was measured.
    RecordingCanvas canvas([&](const std::string& text, const TextAttributes&) {
        return text == record->name() ? Size{80, 16} : Size{0, 0};
    });
    overlay->drawRect(canvas);
    auto fills = canvas.all<canvas_op::FillPath>();
    ASSERT_EQ(fills.size(), 1u);
    // Grid orientation 2 puts it right of the icon enlarged by 4 (100 - 4 + 72 = 168), centred on it.
    EXPECT_EQ(fills[0].path, Path().addCapsule(Rect(168, 224, 96, 17)));
    EXPECT_EQ(fills[0].color, Color::white().withAlpha(0.8));
    auto texts = canvas.all<canvas_op::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, record->name());
    EXPECT_EQ(texts[0].origin, (Point{176, 225})) << "half the text's height in from the pill's end";
    EXPECT_EQ(texts[0].attributes.color, Color::black());
}

// Orientations 0 and 1 try below and above, with tablet mode putting above first; orientation 2
// tries the sides. A side is passed over when the pill does not fit there: 10 points below cannot
// hold a height of 17, and an icon ending at x 592 of 600 leaves 8 for a width of 96. In tablet
// mode the sides depend on the hand. With handedness 1 and 4 points on the left the pill goes
// above, not to the right, although 524 points are free there.
TEST_F(LMIconOverlayViewTest, ThePillTakesTheFirstSideWithRoom) {
    const Size pill{96, 17};
    const Rect bounds(0, 0, 600, 400);
    struct Case {
        const char* what;
        Rect icon;  // already enlarged by 4
        std::int64_t orientation;
        bool tablet;
        std::int64_t handedness;
        Side side;
    } cases[] = {
        {"rows, bottom row with 10 below", {100, 10, 72, 72}, 1, false, 1, Side::Above},
        {"rows, 40 below", {100, 40, 72, 72}, 1, false, 1, Side::Below},
        {"rows, tablet prefers above", {100, 40, 72, 72}, 0, true, 1, Side::Above},
        {"rows, tablet at the top", {100, 320, 72, 72}, 0, true, 1, Side::Below},
        {"columns, right edge, room on the left", {520, 100, 72, 72}, 2, false, 1, Side::Left},
        {"columns, middle", {300, 100, 72, 72}, 2, false, 1, Side::Right},
        {"columns, tablet, left-handed", {300, 100, 72, 72}, 2, true, 0, Side::Right},
        {"columns, tablet, left edge", {4, 100, 72, 72}, 2, true, 1, Side::Above},
        {"columns, tablet, room on the left", {300, 100, 72, 72}, 2, true, 1, Side::Left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LMIconOverlayView::chooseSide(pill, c.icon, bounds, c.orientation, c.tablet, c.handedness), c.side)
            << c.what;

    // A grid too narrow for the pill on either side: above, else below without a test.
    const Rect narrow(0, 0, 150, 100);
    // There are 40 points left of the icon and 38 right of it, both less than 96. Above, 100 - 82
    // leaves 18, just enough for 17. The taller icon below ends at 95, which leaves 5, so the pill
    // goes below although only 10 points are free there.
    EXPECT_EQ(LMIconOverlayView::chooseSide(pill, {40, 10, 72, 72}, narrow, 2, false, 1), Side::Above);
    EXPECT_EQ(LMIconOverlayView::chooseSide(pill, {40, 10, 80, 85}, narrow, 2, false, 1), Side::Below);
}

// The pill is first centred on the icon along the side it touches, then shifted inside. At the
// right edge the icon's middle is 576, so the pill would run from 528 to 624 and moves back to
// 504. At the bottom it would start at y -17 and moves up to 0, where it overlaps the icon.
TEST_F(LMIconOverlayViewTest, APillPushedPastAnEdgeIsMovedBackInsideTheGrid) {
    const Rect bounds(0, 0, 600, 400);
    struct Case {
        const char* what;
        Rect icon;
        Side side;
        Rect expected;
    } cases[] = {
        {"right edge", {540, 100, 72, 72}, Side::Above, {504, 172, 96, 17}},
        {"left edge", {-10, 100, 72, 72}, Side::Below, {0, 83, 96, 17}},
        {"inside", {200, 100, 72, 72}, Side::Right, {272, 127.5, 96, 17}},
        {"bottom", {200, 0, 72, 72}, Side::Below, {188, 0, 96, 17}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LMIconOverlayView::placeLabel({96, 17}, c.icon, c.side, bounds), c.expected) << c.what;
    // A pill larger than the grid both ways stays where it was put.
    EXPECT_EQ(LMIconOverlayView::placeLabel({96, 17}, {10, 5, 20, 5}, Side::Above, Rect(0, 0, 50, 10)),
              Rect(-28, 10, 96, 17));
}

// At 10 points a character a width of 200 holds 20 characters: five from the start, the ellipsis,
// three more from the end of the folders and the eleven of "/alpha-calc". As the width shrinks,
// the folder characters before the file name go first, then the start, down to its first
// character. At 50 the result still has 13 characters, or 130 points, so a caller cannot count on
// it fitting.
TEST_F(LMIconOverlayViewTest, ALongPathLosesItsMiddleButKeepsItsStartAndFileName) {
    auto measure = [](const std::string& s) { return tenPerCharacter(s, {}); };
    const std::string path = "/tmp/walk/w1/system/applications/alpha-calc";
    struct Case {
        double width;
        std::string shown;
    } cases[] = {
        {1000, path},
        {200, "/tmp/\u2026ons/alpha-calc"},
        {170, "/tmp/\u2026/alpha-calc"},
        {150, "/tm\u2026/alpha-calc"},
        {50, "/\u2026/alpha-calc"},  // the file name is kept even when it cannot fit
    };
    for (const Case& c : cases) EXPECT_EQ(LMIconOverlayView::shortenInTheMiddle(path, c.width, measure), c.shown) << c.width;
    EXPECT_EQ(LMIconOverlayView::shortenInTheMiddle("/caf\u00e9/th\u00e9/\u00e9t\u00e9", 110, measure), "/caf\u00e9/\u2026/\u00e9t\u00e9")
        << "cut by characters, not bytes";
    // With no slash there is no file name to protect, so the end is lost instead: seven characters
    // and the ellipsis make the 80 points.
    EXPECT_EQ(LMIconOverlayView::shortenInTheMiddle("alpha-calculator", 80, measure), "alpha-c\u2026") << "no folder at all";
}

// A narrow panel (one or two icons): the overlay reaches past the grid to the panel's sides,
// and neither the name nor the long path passes its edges.
TEST_F(LMIconOverlayViewTest, InANarrowPanelTheLabelStaysWholeInsideTheOverlay) {
    overlayHost.size = {174, 96};
    overlayHost.origin = {48, 0};  // a grid 78 wide, centred
    const Rect icon(6, 12, 66, 72);  // in the grid's coordinates
    LMAppRef deep = catalog->appForPath("/tmp/walk/w1/system/applications/alpha-calc.desktop");
    LMAppRef term = app("Hold Term");
    const struct {
        const char* what;
        LMAppRef record;
        bool rested;
    } cases[] = {{"the name", term, false}, {"the long path", deep, true}};
    for (const auto& c : cases) {
        select(c.record, icon);
        // The extra tenth of a second takes the loop past the delay, so the label has already
        // turned long when its area is read.
        if (c.rested) loop.advance(LMIconOverlayView::kLongLabelDelay + 0.1);
        const Rect area = overlay->labelArea();
        // The area may reach a point beyond the view on each side, because it is the part to
        // redraw and has a margin around the pill.
        EXPECT_GE(area.minX(), -1) << c.what;
        EXPECT_LE(area.maxX(), overlayHost.size.width + 1) << c.what;
        // The icon ends at x 72 in the grid, which is 120 in the overlay once the origin of 48 is
        // added. A label placed without that shift would lie over the icon.
        EXPECT_GT(area.maxX(), icon.maxX() + overlayHost.origin.x) << c.what << ": beside the icon where it is in the overlay";
        RecordingCanvas canvas;
        overlay->drawRect(canvas);
        auto texts = canvas.all<canvas_op::Text>();
        ASSERT_FALSE(texts.empty()) << c.what;
        const std::string& first = texts[0].text;
        if (c.rested) {
            EXPECT_EQ(first.rfind("/tmp/", 0), 0u) << first;
            EXPECT_NE(first.find("\u2026"), std::string::npos) << first;
            // The eleven characters are the slash and the file name without its ".desktop", which
            // the long label drops before the path is shortened.
            EXPECT_EQ(first.substr(first.size() - 11), "/alpha-calc") << first;
        } else {
            EXPECT_EQ(first, "Hold Term") << "a name is never cut";
        }
    }
}

// The second version is added in brackets only if it differs from the first, upper and lower case
// counting as equal, so "1.0a" with "1.0A" gives one number. Alone it gets a line with a name of
// its own, and with neither there is no second line. Only the last extension is taken off the
// path: the dots inside "org.example.Paint" stay.
TEST_F(LMIconOverlayViewTest, TheLongLabelIsThePathAndTheVersionLine) {
    const std::string path = "/usr/share/applications/org.example.Paint.desktop";
    const std::string p = "/usr/share/applications/org.example.Paint";
    struct Case {
        AppVersions versions;
        std::string expected;
    } cases[] = {
        {{"2.1", "2.1"}, p + "\nVersion: 2.1"},
        {{"2.1", "2104"}, p + "\nVersion: 2.1 (2104)"},
        {{"1.0a", "1.0A"}, p + "\nVersion: 1.0a"},
        {{"", "2104"}, p + "\nBundle Version: 2104"},
        {{"", ""}, p},
    };
    for (const Case& c : cases) EXPECT_EQ(LMIconOverlayView::longLabelText(path, c.versions), c.expected);
    EXPECT_EQ(LMIconOverlayView::longLabelText("/opt/x.y/paint", {}), "/opt/x.y/paint") << "a dot in a folder's name";
    // A dot that begins the file name does not start an extension; cutting there would leave no
    // name at all.
    EXPECT_EQ(LMIconOverlayView::longLabelText("/opt/apps/.hidden", {}), "/opt/apps/.hidden");
}

TEST_F(LMIconOverlayViewTest, TheLabelTurnsLongOnlyOnceTheSelectionRestsTwoSeconds) {
    versions.versions = {"3.0", ""};
    LMAppRef zebra = app("Zebra"), yak = app("Yak");
    select(zebra, Rect(10, 10, 64, 64));
    EXPECT_EQ(overlay->labelText(), zebra->name());
    loop.advance(1.5);
    select(yak, Rect(80, 10, 64, 64));
    // Three seconds have now passed since the first selection but only 1.5 since the second. The
    // further 0.6 brings the second to 2.1 and past the delay.
    loop.advance(1.5);
    EXPECT_FALSE(overlay->showLongLabel()) << "moving the selection restarts the two seconds";
    EXPECT_EQ(versions.asked, 0) << "the version is read only for a long label";
    loop.advance(0.6);
    EXPECT_TRUE(overlay->showLongLabel());
    EXPECT_EQ(overlay->labelText(), "/apps/Yak\nVersion: 3.0");
    EXPECT_EQ(versions.asked, 1);

    RecordingCanvas canvas;
    overlay->drawRect(canvas);
    auto texts = canvas.all<canvas_op::Text>();
    ASSERT_EQ(texts.size(), 2u) << "two lines";
    EXPECT_EQ(texts[0].text, "/apps/Yak");
    // Y grows upwards, so the first line of the text is the one with the greater y.
    EXPECT_GT(texts[0].origin.y, texts[1].origin.y);

    const int redraws = overlayHost.redraws;
    selectNothing();
    EXPECT_EQ(overlay->selectedApp(), nullptr);
    EXPECT_GT(overlayHost.redraws, redraws);
    // The canvas still holds the long label drawn above, which would otherwise be found by the
    // check for an empty drawing.
    canvas.clear();
    overlay->drawRect(canvas);
    EXPECT_TRUE(canvas.all<canvas_op::FillPath>().empty()) << "no label without a selection";
    EXPECT_FALSE(overlay->isLabelTimerPending());
}

// The end of the string is kept, since that is where the user is typing. A width of 50 holds the
// ellipsis and four characters; at a width of 5 the ellipsis remains although it measures 10
// itself.
TEST_F(LMIconOverlayViewTest, ALongFilterKeepsItsEndVisibleBehindAnEllipsis) {
    auto measure = [](const std::string& s) { return tenPerCharacter(s, {}); };
    struct Case {
        std::string typed;
        double width;
        std::string shown;
    } cases[] = {
        {"abcde", 50, "abcde"},
        {"abcdefghij", 50, "\u2026ghij"},
        {"abcdefghij", 5, "\u2026"},
        {"\u00e9t\u00e9 caf\u00e9", 50, "\u2026caf\u00e9"},
        {"", 50, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LMIconOverlayView::shortenFromFront(c.typed, c.width, measure), c.shown) << c.typed;

    // A view 200 wide leaves 120 for the text, so 12 of these characters fit: the ellipsis and the
    // last eleven. The text is centred at x 40, and its backing reaches 20 points beyond it on
    // every side, 160 by 56. Centred in the height of 300, the backing starts at y 122 and the
    // text at 142.
    overlayHost.size = {200, 300};
    typed("abcdefghijklmnop");
    RecordingCanvas canvas(tenPerCharacter);
    overlay->drawRect(canvas);
    auto texts = canvas.all<canvas_op::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "\u2026fghijklmnop") << "at most 120 points wide, in a view of 200";
    EXPECT_EQ(texts[0].origin, (Point{40, 142}));
    EXPECT_EQ(texts[0].attributes.pointSize, 72);
    auto fills = canvas.all<canvas_op::FillPath>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path, Path().addRoundedRect(Rect(20, 122, 160, 56), 24, 24));
    EXPECT_EQ(fills[0].color, Color::white().withAlpha(0.25));
}

TEST_F(LMIconOverlayViewTest, TheFilterFadesOutAfterTheResetIntervalUnlessTypingGoesOn) {
    typed("s");
    EXPECT_TRUE(overlay->drawsFilterString());
    loop.advance(0.9);
    // The second key comes at 0.9 and moves the end of the interval from 1.0 to 1.9. At 1.8
    // nothing fades yet; at 2.0 the fade has begun.
    typed("sa");
    loop.advance(0.9);
    EXPECT_FALSE(overlayHost.fading) << "a key before the timer keeps it on screen";
    loop.advance(0.2);
    EXPECT_TRUE(overlayHost.fading);
    EXPECT_DOUBLE_EQ(overlayHost.fadeSeconds, 0.5);
    EXPECT_TRUE(overlay->drawsFilterString()) << "drawn while it fades";

    // A key during the fade: the new string shows at once, not faded and not hidden at the fade's end.
    typed("sat");
    EXPECT_FALSE(overlayHost.fading);
    EXPECT_FALSE(overlayHost.hidden);
    EXPECT_TRUE(overlay->drawsFilterString());
    EXPECT_EQ(overlay->filterString(), "sat");

    loop.advance(1.0);
    // The end of the fade stops the drawing but keeps the string, which is still "sat" afterwards.
    // It takes a notification without a dictionary, as below, to empty it.
    overlayHost.finishFade();
    EXPECT_FALSE(overlay->drawsFilterString());
    EXPECT_FALSE(overlayHost.hidden) << "the overlay is shown again for the label";
    EXPECT_EQ(overlay->filterString(), "sat");

    typed("x");
    NotificationCenter::defaultCenter().post(kFilterStringChangedNotification, this);
    EXPECT_EQ(overlay->filterString(), "");
    EXPECT_FALSE(overlay->drawsFilterString());
}

// The label takes the window's colour and its pill the opposite one, while the filter string is
// drawn in the pill's colour. The colours are asked for again after each change of the
// preferences, on the same overlay, so a value kept from an earlier case would fail here.
TEST_F(LMIconOverlayViewTest, ColoursFollowThePanel) {
    struct Case {
        double alpha;
        Color window, label, backing;
    } cases[] = {{0.85, Color::black(), Color::black(), Color::white()},
                 {0.85, Color::white(), Color::white(), Color::black()},
                 {0.005, Color::white(), Color::white(), Color::black()}};
    for (const Case& c : cases) {
        prefs.setDouble("windowAlpha", c.alpha);
        prefs.setColor("windowColor", c.window);
        EXPECT_EQ(overlay->fgColor(), c.label) << c.alpha;
        EXPECT_EQ(overlay->bgColor(), c.backing) << c.alpha;
        EXPECT_EQ(overlay->filterAttributes().color, c.backing);
        EXPECT_EQ(overlay->labelAttributes().color, c.label);
    }
}

TEST_F(LMIconOverlayViewTest, TabletSettingsMoveTheLabelAtTheNextRedraw) {
    LMAppRef record = app("Zebra");
    select(record, Rect(300, 100, 64, 64));
    // Returns the x of the label's text, which lies 8 points inside the pill. The enlarged icon
    // runs from 296 to 368, so the text starts at 376 on its right and at 208 on its left.
    auto pillX = [&] {
        RecordingCanvas canvas([](const std::string&, const TextAttributes&) { return Size{80, 16}; });
        overlay->drawRect(canvas);
        return canvas.all<canvas_op::Text>().at(0).origin.x;
    };
    EXPECT_GT(pillX(), 364) << "right of the icon";
    const int redraws = overlayHost.redraws;
    prefs.setBool("tabletMode", true);
    EXPECT_GT(overlayHost.redraws, redraws);
    EXPECT_LT(pillX(), 300) << "left of the icon for a right-handed pen";
}

TEST_F(LMIconOverlayViewTest, ChangesRedrawOnlyWhereTheLabelAndTheFilterWereAndGo) {
    // The overlay lies over the whole grid: a redraw of it all would redraw every icon.
    LMAppRef zebra = app("Zebra"), yak = app("Yak");
    select(zebra, Rect(10, 10, 64, 64));
    const Rect first = overlay->labelArea();
    ASSERT_FALSE(first.isEmpty());
    overlayHost.redrawnRects.clear();
    select(yak, Rect(300, 200, 64, 64));
    const Rect second = overlay->labelArea();
    // The old area is redrawn to erase the old pill and the new one to draw its successor. Leaving
    // out the first would leave the old label on screen.
    EXPECT_EQ(overlayHost.redrawnRects, (std::vector<Rect>{first, second}));
    // The pill begins at 368, where the enlarged icon ends, so this strip from 367 to 368 lies in
    // the area's margin just before it.
    EXPECT_TRUE(containsRect(second, Rect(367, 223, 1, 17))) << "the pill right of the icon is inside";

    overlayHost.redrawnRects.clear();
    typed("ya");
    const Rect filter = overlay->filterArea();
    ASSERT_FALSE(filter.isEmpty());
    // A change lists the label's area before and after it, which is the same rectangle twice here,
    // and then the filter's. The filter had no area before this key, and an empty one is not
    // listed.
    EXPECT_EQ(overlayHost.redrawnRects, (std::vector<Rect>{second, second, filter}));
    for (const Rect& r : overlayHost.redrawnRects) EXPECT_LT(r.width() * r.height(), 600.0 * 400.0 / 2);

    loop.advance(1.0);
    ASSERT_TRUE(overlayHost.fading);
    EXPECT_EQ(overlayHost.fadeArea, unionRect(second, filter)) << "only what is drawn fades";
    overlayHost.redrawnRects.clear();
    overlayHost.finishFade();
    // Now it is the other way round: the filter's old area is listed so that the string is wiped,
    // and its new area is empty.
    EXPECT_EQ(overlayHost.redrawnRects, (std::vector<Rect>{second, second, filter})) << "the string is erased";
    EXPECT_TRUE(overlay->filterArea().isEmpty());
}

}  // namespace
}  // namespace lumo
