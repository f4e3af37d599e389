#include "shell/LMController.h"

#include <gtest/gtest.h>

#include "shell/ControllerFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

TEST_F(LMControllerTest, TheHotKeyTwiceShowsThenHidesAndReturnsTheFocus) {
    otherApplicationWasInFront();
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    ASSERT_EQ(hotKeys.registrations.back(), (std::pair<int, int>{48, 4096}));

    hotKeys.press();
    EXPECT_TRUE(panelHost.visible);
    workspace.calls.clear();
    hotKeys.press();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"activate 100"}));
}

TEST_F(LMControllerTest, TheHotKeyWhileInactiveBringsLumoForward) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    application.active = false;
    hotKeys.press();
    EXPECT_EQ(application.activations, 1);
    EXPECT_TRUE(panelHost.visible);
}

TEST_F(LMControllerTest, ThePanelIsNeverShownBeforeStartUpHasFinished) {
    controller->showMainWindow();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());
    controller->applicationDidFinishLaunching();  // showWindowAtLaunch is on
    EXPECT_TRUE(panelHost.visible);
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());  // visible already
}

TEST_F(LMControllerTest, AMovedPanelStaysThirtySecondsAfterLumoLosesTheFocus) {
    controller->applicationDidFinishLaunching();
    panelHost._frame = Rect(0, 0, 300, 200);  // far from the centre of the screen
    ASSERT_TRUE(panel->hasBeenMoved());
    controller->applicationWillResignActive();
    EXPECT_TRUE(panelHost.visible);
    loop.advance(29.9);
    EXPECT_TRUE(panelHost.visible);
    loop.advance(0.2);
    EXPECT_FALSE(panelHost.visible);

    // Coming back in time cancels the delayed hide.
    panelHost.visible = true;
    controller->applicationWillResignActive();
    controller->applicationWillBecomeActive();
    loop.advance(60);
    EXPECT_TRUE(panelHost.visible);
}

TEST_F(LMControllerTest, HideOnResignActiveHidesAMovedPanelAtOnceWithABeep) {
    prefs.setBool("hideOnResignActive", true);
    controller->applicationDidFinishLaunching();
    panelHost._frame = Rect(0, 0, 300, 200);
    controller->applicationWillResignActive();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_EQ(application.beeps, 1);
}

TEST_F(LMControllerTest, OnlyTheFirstLaunchExcludesByKeywordAndEveryLaunchIsCounted) {
    // The stored catalog holds an updater, which the first launch hides from the Included group.
    std::string updater = bundle("Software Updater.app");
    writeFile(temp.file("user/Lumo"), kAllApplicationsFile, Value::array({Value::array({updater})}));
    controller->applicationDidFinishLaunching();
    EXPECT_EQ(prefs.integerForKey("applicationLaunchCount"), 1);
    bool excludedAtFirstLaunch = !catalog().excludedApps1D().empty();

    catalog().includeApp(catalog().appForPath(updater));
    LMController again(catalog(), *panel, application, &hotKeys, prefs);
    again.applicationDidFinishLaunching();
    EXPECT_EQ(prefs.integerForKey("applicationLaunchCount"), 2);
    EXPECT_TRUE(catalog().excludedApps1D().empty());
    EXPECT_TRUE(excludedAtFirstLaunch) << "\"Updater\" is one of the excluded keywords";
}

TEST_F(LMControllerTest, TheRescanLoadsTheGroupForOpeningFirst) {
    struct Case {
        std::int64_t toShow, shownAtClose, expected;
    } cases[] = {{-1, -1, 1}, {-1, 8, 8}, {3, 8, 3}};
    for (const Case& c : cases) {
        prefs.setInteger("groupToShowWhenWindowOpens", c.toShow);
        prefs.setInteger("groupShownWhenWindowClosed", c.shownAtClose);
        EXPECT_EQ(controller->groupToLoadFirst(), c.expected);
    }
}

TEST_F(LMControllerTest, ANegativeHotKeyCodeRegistersNone) {
    ASSERT_TRUE(hotKeys.registered);
    prefs.setInteger("hotKeyCode", -1);
    controller->registerHotKey();
    EXPECT_FALSE(hotKeys.registered);
    std::size_t before = hotKeys.registrations.size();
    prefs.setInteger("hotKeyCode", 49);
    prefs.setInteger("hotKeyModifiers", 768);
    controller->registerHotKey();
    EXPECT_EQ(hotKeys.registrations.size(), before + 1);
    EXPECT_EQ(hotKeys.registrations.back(), (std::pair<int, int>{49, 768}));
}

TEST_F(LMControllerTest, ClickingLumosIconTogglesOnlyAfterAQuarterSecond) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    controller->applicationDidBecomeActive();
    controller->applicationShouldHandleReopen();
    EXPECT_TRUE(panelHost.visible);
    loop.advance(0.1);
    controller->applicationShouldHandleReopen();  // too soon after becoming active: stays
    EXPECT_TRUE(panelHost.visible);
    loop.advance(0.2);
    controller->applicationShouldHandleReopen();
    EXPECT_FALSE(panelHost.visible);
}

TEST_F(LMControllerTest, EachControllerSettingUpdatesItsPartOncePerNewValue) {
    int statusBarUpdates = 0, hotSpotUpdates = 0;
    std::vector<bool> loginItem;
    controller->setStatusBarUpdater([&] { ++statusBarUpdates; });
    controller->setCursorHotSpotUpdater([&] { ++hotSpotUpdates; });
    controller->setLoginItemSetter([&](bool on) { loginItem.push_back(on); });

    prefs.setBool("showAppInStatusBar", false);
    prefs.setBool("showAppInStatusBar", false);  // the same value again: nothing
    prefs.setBool("statusBarTogglesWindow", false);
    prefs.setInteger("cursorHotSpotLocation", 3);
    prefs.setInteger("cursorHotSpotLocation", 3);
    prefs.setInteger("cursorHotSpotLocation", 0);
    prefs.setBool("startAtLogin", true);
    prefs.setBool("startAtLogin", true);
    prefs.removeObjectForKey("startAtLogin");  // back to the default, off
    EXPECT_EQ(statusBarUpdates, 2);
    EXPECT_EQ(hotSpotUpdates, 2);
    EXPECT_EQ(loginItem, (std::vector<bool>{true, false}));

    controller->applicationWillTerminate();  // stops observing
    prefs.setBool("showAppInStatusBar", true);
    EXPECT_EQ(statusBarUpdates, 2);
}

TEST_F(LMControllerTest, TurningTheDockIconOffAsksForARestartOncePerRun) {
    prefs.setBool("showIconInDock", false);  // during start-up: no notice
    prefs.setBool("showIconInDock", true);
    controller->applicationDidFinishLaunching();
    EXPECT_TRUE(alerts.shown.empty());
    prefs.setBool("showIconInDock", false);
    prefs.setBool("showIconInDock", true);
    prefs.setBool("showIconInDock", false);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].messageText, "You must restart Lumo for this option to take effect.");
    EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string>{"Ok"}));
}

TEST_F(LMControllerTest, ALaunchThatFindsNoApplicationShowsThePanelAgain) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;  // hidden as the launch began
    LMAppRef gone = catalog().appForPath(appPath("Gone.app"));
    workspace.setLaunchResult({LaunchStatus::NotFound, -43, ""});
    LogCapture log;
    EXPECT_FALSE(gone->launchWithPasteboard(nullptr));
    loop.runPending();
    EXPECT_TRUE(panelHost.visible);
    EXPECT_TRUE(log.contains("returned err: -43"));

    // Any other failure leaves the panel as it is.
    panelHost.visible = false;
    workspace.setLaunchResult({LaunchStatus::Failed, -10810, "refused"});
    gone->launchWithPasteboard(nullptr);
    loop.runPending();
    EXPECT_FALSE(panelHost.visible);
}

TEST_F(LMControllerTest, FilesOpenedWithLumoWaitInOrderAndOpenThePanel) {
    controller->applicationOpenFiles({"/tmp/a.txt"});
    EXPECT_FALSE(panelHost.visible) << "never shown before start-up has finished";
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    application.active = false;
    controller->applicationOpenFiles({"/tmp/b b.txt", "/tmp/c.png"});
    EXPECT_TRUE(panelHost.visible);
    EXPECT_EQ(application.activations, 1);
    EXPECT_EQ(controller->openedFiles(), (std::vector<std::string>{"/tmp/a.txt", "/tmp/b b.txt", "/tmp/c.png"}));
}

TEST_F(LMControllerTest, HidingClosesTheWindowsBesideThePanelAndTheToggleBringsTheWelcomeBack) {
    windows.provideAll();
    controller->applicationDidFinishLaunching();
    windows.open(ShellWindow::About);
    windows.open(ShellWindow::Preferences);
    windows.open(ShellWindow::Welcome);
    controller->hideMainWindow();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_TRUE(windows.open_.empty());

    windows.opened.clear();
    application.active = false;
    hotKeys.press();
    EXPECT_TRUE(panelHost.visible);
    EXPECT_EQ(windows.opened, (std::vector<ShellWindow>{ShellWindow::Welcome}));

    // Hidden after the user closed the welcome, the next toggle opens none.
    windows.close(ShellWindow::Welcome);
    controller->hideMainWindow();
    windows.opened.clear();
    application.active = false;
    hotKeys.press();
    EXPECT_TRUE(windows.opened.empty());
}

TEST_F(LMControllerTest, QuittingSavesThePreferencesToTheirFile) {
    std::string file = temp.file("config/lumo/preferences.plist");
    Preferences stored(file);
    LMController::registerDefaults(stored);
    LMController quitting(catalog(), *panel, application, &hotKeys, stored);
    quitting.awakeFromNib();
    stored.setInteger("groupShownWhenWindowClosed", 8);
    quitting.applicationWillTerminate();
    EXPECT_EQ(Preferences(file).integerForKey("groupShownWhenWindowClosed"), 8);
}

}  // namespace
}  // namespace lumo
