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

}  // namespace
}  // namespace lumo
