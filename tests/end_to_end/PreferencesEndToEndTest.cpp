// Drives the preferences and the welcome assistant of the real lumo: the tour of
// a first start paged through to its end, the preferences opened from the gear
// with a new window colour and a new hot key, both in effect at once.

#include <sstream>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

bool isShown(const std::string& name) { return windowGeometryNamed(name).has_value(); }

// The window's geometry once it stays the same for a moment (the panel fits itself to
// the grid while the first scan comes in).
std::optional<Geometry> settledWindowNamed(const std::string& name) {
    std::optional<Geometry> last;
    waitFor([&] {
        std::optional<Geometry> now = windowGeometryNamed(name);
        bool same = now && last && now->x == last->x && now->y == last->y && now->width == last->width &&
                    now->height == last->height;
        last = now;
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return same;
    }, 10);
    return last;
}

// Clicks at a point given from the top-left corner of a window.
void clickIn(const Geometry& window, int x, int y) {
    runCommand({"xdotool", "mousemove", std::to_string(window.x + x), std::to_string(window.y + y)});
    runCommand({"xdotool", "click", "1"});
}

struct Rgb {
    int red = -1, green = -1, blue = -1;
};

// The colour on screen (what the compositor shows) at a point of the root window.
Rgb pixelAt(int x, int y) {
    CommandResult r = runCommand({"import", "-window", "root", "-crop",
                                  "1x1+" + std::to_string(x) + "+" + std::to_string(y), "-depth", "8", "txt:-"});
    Rgb c;
    auto open = r.output.find('(', r.output.find('\n'));
    if (open != std::string::npos) std::sscanf(r.output.c_str() + open, "(%d,%d,%d", &c.red, &c.green, &c.blue);
    return c;
}

void screenshot(const std::string& name) {
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/" + name});
}

class PreferencesEndToEnd : public LumoEndToEnd {};

TEST_F(PreferencesEndToEnd, TheFirstStartPagesThroughTheWelcomeAssistant) {
    writePreferences({});
    startLumo();
    ASSERT_TRUE(waitFor([] { return isShown("Welcome to Lumo"); }, 20)) << "no welcome window\n" << log();
    Geometry welcome = *windowGeometryNamed("Welcome to Lumo");
    EXPECT_GE(welcome.width, 320);
    EXPECT_LE(welcome.width, 1280);
    EXPECT_LE(welcome.height, 800);
    screenshot("lumo-welcome.png");
    // Next sits in the bottom-right corner; five presses reach the sixth and last page.
    for (int i = 0; i < 5; ++i) {
        clickIn(welcome, welcome.width - 40, welcome.height - 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(isShown("Welcome to Lumo")) << "the window closed before the last page";
    screenshot("lumo-welcome-last.png");
    clickIn(welcome, welcome.width - 40, welcome.height - 20);
    EXPECT_TRUE(waitFor([] { return !isShown("Welcome to Lumo"); }, 10)) << "Close on the last page left it up";
    stopProgram(_lumo);  // a polite end saves the preferences
    PlistReadResult stored = readPropertyListFile(preferencesFile());
    ASSERT_TRUE(stored.value.isDictionary());
    EXPECT_EQ(stored.value.asDictionary().at("showWelcomeWindow"), Value(false));
    EXPECT_EQ(stored.value.asDictionary().at("lastShownWelcomeStep"), Value(6));
}

TEST_F(PreferencesEndToEnd, AWindowColourAndAHotKeyChosenInThePreferencesTakeEffectAtOnce) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10));
    // The gear button at the right end of the group bar, and its menu.
    waitFor(panelIsOpaque, 5);
    std::optional<Geometry> shown = settledWindowNamed("Lumo Main");
    ASSERT_TRUE(shown);
    clickIn(*shown, shown->width - 21, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Show/Hide Lumo, About Lumo, then Preferences… (separators are skipped).
    runCommand({"xdotool", "key", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(waitFor([] { return isShown("Lumo Preferences"); }, 10)) << "the gear opened no preferences\n" << log();
    waitFor(panelIsOpaque, 5);
    Geometry panel = *windowGeometryNamed("Lumo Main");
    // The panel's body above the sheet (which hangs below the group bar's strip).
    const int bodyX = panel.x + panel.width / 2, bodyY = panel.y + 5;
    Rgb before = pixelAt(bodyX, bodyY);
    EXPECT_LT(before.blue, 60) << "the panel is not the default black to begin with";
    Geometry sheet = *windowGeometryNamed("Lumo Preferences");
    EXPECT_LE(sheet.x + sheet.width, 1280);
    EXPECT_LE(sheet.y + sheet.height, 800);
    screenshot("lumo-preferences.png");

    // The window colour: its well, then a blue of the picker's basic colours, then OK.
    clickIn(sheet, 246, 67);
    ASSERT_TRUE(waitFor([] { return isShown("Select Color"); }, 10)) << "the colour well opened no picker";
    Geometry picker = *windowGeometryNamed("Select Color");
    clickIn(picker, 80, 90);
    EXPECT_TRUE(waitFor([&] {
        Rgb now = pixelAt(bodyX, bodyY);
        return now.blue > now.red + 80;
    }, 10)) << "the panel did not turn blue while picking (before: " << before.red << "," << before.green << ","
            << before.blue << " at " << bodyX << "," << bodyY << ")";
    screenshot("lumo-preferences-colour.png");
    clickIn(picker, 391, 381);
    ASSERT_TRUE(waitFor([] { return !isShown("Select Color"); }, 10));

    // The hot key: Shift added to Super+Tab on the Triggers tab.
    clickIn(sheet, 144, 26);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screenshot("lumo-preferences-triggers.png");
    clickIn(sheet, 280, 65);
    clickIn(sheet, sheet.width - 54, sheet.height - 24);  // Done
    ASSERT_TRUE(waitFor([] { return !isShown("Lumo Preferences"); }, 10));
    ASSERT_TRUE(panelIsMapped()) << "ending the sheet hid the panel";

    runCommand({"xdotool", "key", "super+shift+Tab"});
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the new hot key did not hide the panel\n" << log();
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_FALSE(waitFor(panelIsMapped, 1.5)) << "the old hot key still works";
    runCommand({"xdotool", "key", "super+shift+Tab"});
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "the new hot key did not show the panel";
    waitFor(panelIsOpaque, 5);
    panel = *windowGeometryNamed("Lumo Main");
    Rgb after = pixelAt(panel.x + panel.width / 2, panel.y + 5);
    EXPECT_GT(after.blue, after.red + 80) << "the colour did not last";
    screenshot("lumo-panel-recoloured.png");
}

}  // namespace
}  // namespace lumo
