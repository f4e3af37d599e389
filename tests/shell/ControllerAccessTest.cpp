// Which ways back to the panel remain, the warnings before the last one goes,
// the Quit button that stands in for a missing menu, and start at login.

#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// The texts are spelled out here and not taken from the controller, so a change of wording fails
// these tests.
const std::string kNoAccess = "You have no access to Lumo from the tray, the dock, a cursor hot spot or a hot key.";
const std::string kOnlyHotKey = "You only have access to Lumo using the following hot key:\n\n";
const std::string kRestart = "You must restart Lumo for this option to take effect.";

class ControllerAccessTest : public LMControllerTest {
protected:
    // Sets every way back at once. The fixture's controller may answer the single steps with
    // alerts of its own, so they are cleared last and a test sees just what follows.
    void ways(bool tray, bool dock, std::int64_t hotSpot, std::int64_t hotKeyCode) {
        prefs.setBool("showAppInStatusBar", tray);
        prefs.setBool("showIconInDock", dock);
        prefs.setInteger("cursorHotSpotLocation", hotSpot);
        prefs.setInteger("hotKeyCode", hotKeyCode);
        alerts.shown.clear();
    }
    // SetUp has already run awakeFromNib, so these two calls complete the start in the order a
    // real launch has.
    void launch() {
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
    }
};

TEST_F(ControllerAccessTest, TheWaysThatRemain) {
    struct Case {
        const char* what;
        bool tray, dock;
        std::int64_t hotSpot, code;
        bool launched;
        // What is expected after the launch, if there is one. The hot spot counts as mouse access
        // but not as a menu. A hot key gives keyboard access alone, and code 0 is a key like any
        // other: of these codes, only -1 means none.
        bool menu, mouse, keyboard;
    } cases[] = {
        {"the defaults", true, true, 0, 48, true, true, true, true},
        {"no tray, no dock, a hot key", false, false, 0, 48, true, false, false, true},
        {"nothing at all", false, false, 0, -1, true, false, false, false},
        {"a hot spot only", false, false, 2, -1, true, false, true, false},
        {"the dock before launching", false, true, 0, -1, false, true, true, false},
        {"the dock, launched with it", false, true, 0, 0, true, true, true, true},
        {"a garbage code still counts as a key", false, false, 0, 99999, true, false, false, true},
    };
    for (const Case& c : cases) {
        ways(c.tray, c.dock, c.hotSpot, c.code);
        // Each case needs its own controller, because whether the program has a dock icon is
        // settled at launch and not by later changes of the setting.
        auto fresh = makeController();
        if (c.launched) {
            fresh->applicationWillFinishLaunching();
            fresh->applicationDidFinishLaunching();
        }
        EXPECT_EQ(fresh->hasMenuAccess(), c.menu) << c.what;
        EXPECT_EQ(fresh->hasMouseAccess(), c.mouse) << c.what;
        EXPECT_EQ(fresh->hasKeyboardAccess(), c.keyboard) << c.what;
    }
}

TEST_F(ControllerAccessTest, TheStartUpWarningNamesTheLastWayBack) {
    struct Case {
        const char* what;
        bool tray;
        std::int64_t code;
        // Each switch silences its own warning: the first the one about a lone hot key, the second
        // the one about no way at all. The third and fourth cases turn off just the matching
        // switch and expect silence, so neither warning stands in for the other.
        bool warnNoMouse, warnNoUI;
        std::vector<std::string> titles;
    } cases[] = {
        {"only the hot key", false, 48, true, true, {kOnlyHotKey + "Super + Tab"}},
        {"no way at all", false, -1, true, true, {kNoAccess}},
        {"only the hot key, warning off", false, 48, false, true, {}},
        {"no way, its warning off", false, -1, true, false, {}},
        {"the tray is there", true, -1, true, true, {}},
    };
    for (const Case& c : cases) {
        ways(c.tray, false, 0, c.code);
        prefs.setBool("showNoMouseAccessWarning", c.warnNoMouse);
        prefs.setBool("showNoUIAccessWarning", c.warnNoUI);
        alerts.shown.clear();
        // Starts out inactive so that the check below proves that the controller brought the
        // program to the front.
        application.active = false;
        // The controller lives only to the end of this statement. Its alerts stay in the fixture's
        // fake and are read afterwards.
        makeController()->applicationDidFinishLaunching();
        EXPECT_EQ(alerts.titles(), c.titles) << c.what;
        if (!c.titles.empty()) { EXPECT_TRUE(application.active) << c.what << ": the warning comes to the front"; }
        if (!c.titles.empty()) {
            EXPECT_NE(alerts.shown[0].informativeText.find("the applications menu"), std::string::npos) << c.what;
        }
    }
}

TEST_F(ControllerAccessTest, TurningTheDockOffShowsTheRestartNoticeOncePerRun) {
    launch();
    prefs.setBool("showIconInDock", false);
    prefs.setBool("showIconInDock", true);
    prefs.setBool("showIconInDock", false);
    // The dock was turned off twice, yet the list holds a single notice.
    EXPECT_EQ(alerts.titles(), std::vector<std::string>{kRestart}) << "the tray is still there: no warning";
    EXPECT_EQ(alerts.shown[0].style, AlertStyle::Informational);

    // Without the tray the next steps warn each time, the notice still only once.
    prefs.setBool("showIconInDock", true);
    prefs.setBool("showAppInStatusBar", false);
    prefs.setBool("showIconInDock", false);
    // The alerts were not cleared in between, so this is the whole run: the notice from the first
    // part, then the warning. Turning the tray off while the dock was on added nothing.
    EXPECT_EQ(alerts.titles(), (std::vector<std::string>{kRestart, kOnlyHotKey + "Super + Tab"}));
}

TEST_F(ControllerAccessTest, TheWarningsFollowTheSettingsThatTakeAWayAway) {
    launch();
    prefs.setBool("showIconInDock", true);
    prefs.setBool("showAppInStatusBar", false);
    EXPECT_TRUE(alerts.shown.empty()) << "the dock is left";
    // Taking the dock away in here brings up the restart notice, which is thrown out with the
    // other alerts. That leaves the tray as the last way besides the hot key, so the next line
    // brings the warning alone.
    ways(true, false, 0, 48);
    prefs.setBool("showAppInStatusBar", false);
    ASSERT_EQ(alerts.titles(), std::vector<std::string>{kOnlyHotKey + "Super + Tab"});

    alerts.shown.clear();
    // A negative code takes away the last way. The warning and the release of the key come within
    // the call, without a turn of the loop.
    controller->setHotKey(-1, {});
    EXPECT_EQ(alerts.titles(), std::vector<std::string>{kNoAccess});
    EXPECT_FALSE(hotKeys.registered);
}

TEST_F(ControllerAccessTest, TheQuitButtonShowsOnlyWhenThereIsNoMenu) {
    std::vector<bool> hidden;
    // The callback gets true when the button is to be hidden, and the vector keeps the answers in
    // order.
    controller->setPrefsQuitButtonHider([&](bool h) { hidden.push_back(h); });
    launch();
    EXPECT_TRUE(controller->prefsQuitButtonHidden());
    prefs.setBool("showAppInStatusBar", false);
    EXPECT_TRUE(controller->prefsQuitButtonHidden()) << "the dock of this run is still there";
    prefs.setBool("showIconInDock", false);
    EXPECT_TRUE(controller->prefsQuitButtonHidden()) << "the dock goes only at the next launch";

    // Launched without the dock: the tray alone decides.
    auto dockless = makeController();
    dockless->setPrefsQuitButtonHider([&](bool h) { hidden.push_back(h); });
    // makeController doesn't run this step, unlike SetUp for the fixture's own controller, so it
    // has to come before the launch calls.
    dockless->awakeFromNib();
    dockless->applicationWillFinishLaunching();
    dockless->applicationDidFinishLaunching();
    EXPECT_TRUE(dockless->isAppRunningDockless());
    // Tray and dock are both off in the settings this controller was launched with, so no menu is
    // left to quit from.
    EXPECT_FALSE(dockless->prefsQuitButtonHidden());
    // Both controllers write to the same vector. The older one still has its dock and would say
    // true, so a false at the end comes from the dockless one.
    EXPECT_FALSE(hidden.back());
    prefs.setBool("showAppInStatusBar", true);
    EXPECT_TRUE(dockless->prefsQuitButtonHidden());
    EXPECT_TRUE(hidden.back());
}

TEST_F(ControllerAccessTest, StartAtLoginAsksTheDesktopAndAFailureLeavesTheSettingAsItWas) {
    launch();
    prefs.setBool("startAtLogin", true);
    EXPECT_EQ(loginItems.requests, std::vector<bool>{true});
    EXPECT_TRUE(loginItems.starts);
    prefs.setBool("startAtLogin", false);
    // Each change of the setting makes one request with the new value, at once.
    EXPECT_EQ(loginItems.requests, (std::vector<bool>{true, false}));

    loginItems.failure = "The autostart folder ~/.config/autostart can't be written: Permission denied.";
    prefs.setBool("startAtLogin", true);
    EXPECT_FALSE(prefs.boolForKey("startAtLogin"));
    // Two requests came before and the failed one is the third. Putting the setting back to false
    // is itself a change, and passing it on would have made a fourth.
    EXPECT_EQ(loginItems.requests.size(), 3u) << "putting the setting back asks nothing more";
    ASSERT_EQ(alerts.titles(), std::vector<std::string>{"Lumo could not be set to start at login."});
    // The desktop's own message reaches the user unaltered, below a fixed title.
    EXPECT_EQ(alerts.shown[0].informativeText, loginItems.failure);

    // Turning it on again tries again.
    loginItems.failure.clear();
    prefs.setBool("startAtLogin", true);
    EXPECT_TRUE(loginItems.starts);
}

TEST_F(ControllerAccessTest, ThePreferencesReadTheLoginStateFromTheDesktop) {
    launch();
    // Set directly on the fake, past its list of requests, as if another program had changed the
    // autostart entry.
    loginItems.starts = true;  // the user's desktop has Lumo in its autostart list
    controller->readStartAtLoginFromLoginItems();
    EXPECT_TRUE(prefs.boolForKey("startAtLogin"));
    EXPECT_TRUE(loginItems.requests.empty()) << "reading the state writes nothing back";
    // The silence covers the reading alone: the user's next change is passed on again.
    prefs.setBool("startAtLogin", false);
    EXPECT_EQ(loginItems.requests, std::vector<bool>{false});
}

}  // namespace
}  // namespace lumo
