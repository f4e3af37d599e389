/*
 * Drives the controller through its life: start-up, showing and hiding the panel, opened files,
 * changed settings and quitting. Events are sent by calling the delegate methods, pressing the
 * fake hot key or changing a preference, and the results are read from the fixture's fakes. Time
 * passes when a test advances the run loop. The second half adds a tray, a desktop appearance and
 * a screen, and follows the tray item and the hot spot as their settings change. Many tests hide
 * the panel by hand after launching, because start-up shows it.
 */
#include "shell/LMController.h"

#include <gtest/gtest.h>

#include "grid/DropStack.h"
#include "shell/ControllerFixture.h"
#include "fakes/FakeHotSpotDesktop.h"
#include "fakes/FakeStatusBar.h"
#include "platform/DesktopSettings.h"
#include "shell/LMHotSpotView.h"
#include "shell/LMStatusItemView.h"
#include "shell/ShellNotifications.h"
#include "shell/StatusItemImages.h"
#include "support/NotificationCenter.h"

namespace lumo {
namespace {

using namespace lumo::testing;

TEST_F(LMControllerTest, TheHotKeyTwiceShowsThenHidesAndReturnsTheFocus) {
    otherApplicationWasInFront();
    controller->applicationDidFinishLaunching();
    // Launching has just shown the panel. It is put away behind the controller's back, so the
    // first press counts as a showing.
    panelHost.visible = false;
    ASSERT_EQ(hotKeys.registrations.back(), (std::pair<int, int>{48, 4096}));

    hotKeys.press();
    EXPECT_TRUE(panelHost.visible);
    // Cleared between the two presses, so the one call left is the hide giving the focus back to
    // the application that was in front.
    workspace.calls.clear();
    hotKeys.press();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"activate 100"}));
}

TEST_F(LMControllerTest, TheHotKeyWhileInactiveBringsLumoForward) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    // The press has to do two things here, activate Lumo and show the panel, and each is checked.
    application.active = false;
    hotKeys.press();
    EXPECT_EQ(application.activations, 1);
    EXPECT_TRUE(panelHost.visible);
}

// The request made too early is dropped without an error. The panel appears later because of the
// setting for launch, and applicationShouldOpenUntitledFile answers false both before start-up and
// once the panel is up.
TEST_F(LMControllerTest, ThePanelIsNeverShownBeforeStartUpHasFinished) {
    controller->showMainWindow();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());
    controller->applicationDidFinishLaunching();  // showWindowAtLaunch is on
    EXPECT_TRUE(panelHost.visible);
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());  // visible already
}

TEST_F(LMControllerTest, TheFirstShowingAtLaunchIsAlreadyTheFinishedPanel) {
    // Five applications form one stored group. The grid must then have more than 4 cells, which
    // proves it was laid out for the stored catalog.
    ValueArray stored;
    for (const char* name : {"Mail.app", "Chess.app", "Notes.app", "Maps.app", "Terminal.app"})
        stored.emplace_back(bundle(name));
    writeFile(folders().user, "AllApplications.plist", Value::array({Value(stored)}));
    controller->applicationDidFinishLaunching();
    // Exactly one showing is expected, and the frame recorded at that moment is compared with the
    // final one. Resizing after the panel appeared would make the two differ.
    ASSERT_EQ(panelHost.framesOrderedFront.size(), 1u);
    EXPECT_GT(grid->rowCount() * grid->colCount(), 4u) << "the stored catalog is on show";
    const Rect first = panelHost.framesOrderedFront.front();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, panelHost.frame()) << "the panel does not jump to its size after it appeared";
    EXPECT_EQ(first.size, panel->frameFittingGridSize(grid->visibleSize()).size);
}

// A catalog larger than the screen: the panel first appears once the icons on
// screen are in, before the records off screen are even queued, and those follow.
TEST_F(LMControllerTest, ThePanelAppearsWithItsIconsOnScreenBeforeTheRestAreIn) {
    // A small limit on the grid's size makes certain that 1500 icons cannot fit, so there are
    // records both on and off screen.
    gridHost.maxSize = Size(400, 300);
    grid->awakeFromNib();  // the grid tells the catalog which records are on screen
    ValueArray stored;
    for (int i = 0; i < 1500; ++i) stored.emplace_back(bundle("App" + std::to_string(i) + ".app"));
    writeFile(folders().user, "AllApplications.plist", Value::array({Value(stored)}));
    std::size_t shownWithoutIcon = 0, shown = 0, waiting = 0;
    // Runs at the moment the panel is ordered front and takes its figures then. Looking after the
    // launch call has returned would miss what the first frame was like.
    panelHost.whenOrderedFront = [&] {
        const AppList onScreen = grid->appsOnScreen();
        shown = onScreen.size();
        for (const LMAppRef& app : onScreen) shownWithoutIcon += app->hasLoadedIcon() ? 0 : 1;
        waiting = catalog().iconLoadsWaiting();
    };
    controller->setLaunchIconWait(60);  // a sanitizer build on a loaded machine decodes slowly
    controller->applicationDidFinishLaunching();
    // The callback refers to local variables of this test, so it is removed before they go out of
    // scope.
    panelHost.whenOrderedFront = nullptr;
    ASSERT_EQ(panelHost.framesOrderedFront.size(), 1u);
    // Without this check, an empty grid would pass the test for missing icons with 0 out of 0.
    ASSERT_GT(shown, 0u);
    EXPECT_LT(shown, stored.size()) << "the grid scrolls";
    EXPECT_EQ(shownWithoutIcon, 0u) << "of " << shown << " on screen";
    EXPECT_GT(waiting, 0u) << "the first frame does not wait for the icons off screen";
    // Loads what is still queued, then expects every record in the catalog to have its icon, not
    // just the visible ones.
    drainIconQueue();
    for (const LMAppRef& app : catalog().allApps1D()) EXPECT_TRUE(app->hasLoadedIcon()) << app->path();
}

TEST_F(LMControllerTest, AMovedPanelStaysThirtySecondsAfterLumoLosesTheFocus) {
    controller->applicationDidFinishLaunching();
    panelHost._frame = Rect(0, 0, 300, 200);  // far from the centre of the screen
    ASSERT_TRUE(panel->hasBeenMoved());
    controller->applicationWillResignActive();
    EXPECT_TRUE(panelHost.visible);
    // 29.9 s falls just short of the thirty seconds, and the further 0.2 s makes 30.1 and passes
    // them.
    loop.advance(29.9);
    EXPECT_TRUE(panelHost.visible);
    loop.advance(0.2);
    EXPECT_FALSE(panelHost.visible);

    // Coming back in time cancels the delayed hide.
    panelHost.visible = true;
    controller->applicationWillResignActive();
    controller->applicationWillBecomeActive();
    // Twice the delay goes by, so a hide that was merely postponed by the activation would also be
    // noticed.
    loop.advance(60);
    EXPECT_TRUE(panelHost.visible);
}

// The same moved panel as in the test before, but the setting wins over the thirty seconds: no
// time is advanced between losing the focus and the check.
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
    // Read into a variable at once, because the next step includes the updater again and so wipes
    // out the evidence.
    bool excludedAtFirstLaunch = !catalog().excludedApps1D().empty();

    catalog().includeApp(catalog().appForPath(updater));
    // A second controller on the same catalog and preferences plays the second launch. It finds
    // the count at 1 and must leave the user's choice to include the updater alone.
    LMController again(catalog(), *panel, application, &hotKeys, prefs);
    again.applicationDidFinishLaunching();
    EXPECT_EQ(prefs.integerForKey("applicationLaunchCount"), 2);
    EXPECT_TRUE(catalog().excludedApps1D().empty());
    EXPECT_TRUE(excludedAtFirstLaunch) << "\"Updater\" is one of the excluded keywords";
}

// A group set for opening wins, as 3 does over 8. With -1 the group shown at the last close is
// taken, and if that is -1 too, the answer is 1.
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
    // Counted before two settings change and registerHotKey is called. The total may grow by one,
    // so two changes followed by the call must not register twice.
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
    // Starts the quarter second. The reopen that follows at once still shows the panel because it
    // was hidden; the wait holds back the hiding.
    controller->applicationDidBecomeActive();
    controller->applicationShouldHandleReopen();
    EXPECT_TRUE(panelHost.visible);
    loop.advance(0.1);
    controller->applicationShouldHandleReopen();  // too soon after becoming active: stays
    EXPECT_TRUE(panelHost.visible);
    // Adds up to 0.3 s since Lumo became active, past the 0.25 s limit, so this click hides the
    // panel.
    loop.advance(0.2);
    controller->applicationShouldHandleReopen();
    EXPECT_FALSE(panelHost.visible);
}

// Removing the stored value uncovers the default, off, which counts as a change from true. Three
// calls therefore lead to two requests.
TEST_F(LMControllerTest, StartAtLoginReachesTheLoginItemOncePerNewValue) {
    prefs.setBool("startAtLogin", true);
    prefs.setBool("startAtLogin", true);  // the same value again: nothing
    prefs.removeObjectForKey("startAtLogin");  // back to the default, off
    EXPECT_EQ(loginItems.requests, (std::vector<bool>{true, false}));

    controller->applicationWillTerminate();  // stops observing
    // The preference does change here, yet the list of requests stays as it was, since the
    // controller has let go of its observer.
    prefs.setBool("startAtLogin", true);
    EXPECT_EQ(loginItems.requests, (std::vector<bool>{true, false}));
}

TEST_F(LMControllerTest, TurningTheDockIconOffAsksForARestartOncePerRun) {
    prefs.setBool("showIconInDock", false);  // during start-up: no notice
    prefs.setBool("showIconInDock", true);
    controller->applicationDidFinishLaunching();
    EXPECT_TRUE(alerts.shown.empty());
    // Off, on and off again: the second switching off must stay silent, which leaves one alert.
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
    // Has to exist before the launch, so that the message with the error number is captured.
    LogCapture log;
    EXPECT_FALSE(gone->launchWithPasteboard(nullptr));
    // The panel is looked at after the run loop has handled its pending work, so a showing that
    // was queued counts too.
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
    // The drop stack is shared by the whole process. Files left by another test would spoil the
    // exact list compared below.
    DropStack::sharedDropStack().free();
    // The file arrives before start-up has finished. It is kept on the stack although the panel
    // must not appear yet.
    controller->applicationOpenFiles({"/tmp/a.txt"});
    EXPECT_FALSE(panelHost.visible) << "never shown before start-up has finished";
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    application.active = false;
    controller->applicationOpenFiles({"/tmp/b b.txt", "/tmp/c.png"});
    EXPECT_TRUE(panelHost.visible);
    EXPECT_EQ(application.activations, 1);
    // The stack keeps the files of both calls in the order they came, and its top is the last one,
    // c.png. The grid's offer below covers just the second call.
    EXPECT_EQ(DropStack::sharedDropStack().heldObjects(),
              (ValueArray{Value("/tmp/a.txt"), Value("/tmp/b b.txt"), Value("/tmp/c.png")}));
    EXPECT_EQ(DropStack::sharedDropStack().topObjectAsURL(), "file:///tmp/c.png");
    // The grid offers this start's files; hiding the panel lets them go.
    EXPECT_EQ(grid->offeredFiles(), (std::vector<std::string>{"/tmp/b b.txt", "/tmp/c.png"}));
    // Hiding ends the offer and empties the stack, including a.txt from the first call.
    controller->hideMainWindow();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_FALSE(grid->offersOpenedFiles());
    EXPECT_EQ(DropStack::sharedDropStack().count(), 0u);
}

// All three windows close with the panel, but the next toggle reopens the welcome alone. About and
// Preferences have to be opened again by the user.
TEST_F(LMControllerTest, HidingClosesTheWindowsBesideThePanelAndTheToggleBringsTheWelcomeBack) {
    windows.provideAll();
    controller->applicationDidFinishLaunching();
    windows.open(ShellWindow::About);
    windows.open(ShellWindow::Preferences);
    windows.open(ShellWindow::Welcome);
    controller->hideMainWindow();
    EXPECT_FALSE(panelHost.visible);
    EXPECT_TRUE(windows.open_.empty());

    // The record of opened windows still holds the three opened by hand, so it is cleared before
    // the press.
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

// A separate preferences object with a file of its own is used, and a second one reads that file
// afterwards. The value must therefore have gone through the disk, not just through memory.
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

// ---- the tray item ----

class FakeAppearance : public DesktopSettings {
public:
    bool darkAppearance() override { return dark; }
    double springLoadingDelay() override { return 0.5; }
    std::vector<std::string> pinnedApplications() override { return {}; }
    bool dark = false;
};

class LMControllerTrayTest : public LMControllerTest {
protected:
    // The base set-up comes first because it provides the controller that gets the tray and the
    // screens here.
    void SetUp() override {
        LMControllerTest::SetUp();
        controller->setStatusBar(&tray, &appearance);
        controller->setHotSpotDesktop(&screens);
    }
    // The cast holds because the items come from the FakeStatusBar given in SetUp. A null item
    // stays null through it.
    FakeStatusItem* item() { return static_cast<FakeStatusItem*>(controller->appStatusItem()); }

    FakeStatusBar tray;
    FakeAppearance appearance;
    FakeHotSpotDesktop screens;
};

// The two settings and the tray on hand, and the item they make.
struct StatusBarCase {
    const char* what;
    bool showAppInStatusBar, statusBarTogglesWindow, trayAvailable, trayTakesViews;
    // None means no tray item, View an item that carries Lumo's own view, and Plain an item with
    // two images and a menu of its own.
    enum { None, View, Plain } expected;
};

// Lumo's view needs both settings on, a tray, and a tray that accepts views. If the last is
// missing, or the toggle is off, the item falls back to a plain one.
TEST_F(LMControllerTrayTest, UpdateStatusBarForEachSetting) {
    const StatusBarCase cases[] = {
        {"both on: the item is Lumo's own view", true, true, true, true, StatusBarCase::View},
        {"not toggling: a plain item that only opens the menu", true, false, true, true, StatusBarCase::Plain},
        {"no item: the gear button carries the menu", false, true, true, true, StatusBarCase::None},
        {"no tray at all: the gear button carries the menu", true, true, false, true, StatusBarCase::None},
        {"a tray of icons only: a plain item", true, true, true, false, StatusBarCase::Plain},
    };
    for (const StatusBarCase& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.setBool("showAppInStatusBar", c.showAppInStatusBar);
        prefs.setBool("statusBarTogglesWindow", c.statusBarTogglesWindow);
        tray.available = c.trayAvailable;
        tray.views = c.trayTakesViews;
        // Called after all four conditions are set, so the item judged below belongs to the
        // complete row and not to a half-changed state.
        controller->updateStatusBar();
        EXPECT_EQ(item() != nullptr, c.expected != StatusBarCase::None);
        EXPECT_EQ(controller->statusItemView() != nullptr, c.expected == StatusBarCase::View);
        if (c.expected == StatusBarCase::View) {
            EXPECT_EQ(item()->view, controller->statusItemView());
            EXPECT_FALSE(controller->statusItemView()->menu().empty());
        }
        // A plain item brings its own highlight and menu, so view must be null. Its length is the
        // image side plus 8.
        if (c.expected == StatusBarCase::Plain) {
            EXPECT_TRUE(item()->highlightMode);
            EXPECT_EQ(item()->view, nullptr);
            EXPECT_FALSE(item()->menu.empty());
            ASSERT_TRUE(item()->image && item()->alternateImage);
            EXPECT_EQ(item()->image->name(), kStatusItemBlackImage);
            EXPECT_EQ(item()->alternateImage->name(), kStatusItemWhiteImage);
            EXPECT_EQ(item()->length, kStatusItemImageSide + 8);
        }
    }
}

TEST_F(LMControllerTrayTest, ChangingASettingRebuildsTheItem) {
    controller->updateStatusBar();
    ASSERT_NE(controller->statusItemView(), nullptr);
    // Later counts are compared with this one, so it does not matter how many items were made on
    // the way here.
    const int made = tray.itemsMade;
    prefs.setBool("showAppInStatusBar", true);  // the same value: nothing to do
    EXPECT_EQ(tray.itemsMade, made);
    // Changing the preference is enough; no call to updateStatusBar follows. One new item replaces
    // the old one, and the view is gone with it.
    prefs.setBool("statusBarTogglesWindow", false);
    EXPECT_EQ(tray.itemsMade, made + 1);
    EXPECT_EQ(controller->statusItemView(), nullptr);
    prefs.setBool("showAppInStatusBar", false);
    EXPECT_EQ(item(), nullptr);
}

TEST_F(LMControllerTrayTest, TheViewTogglesThePanelAndItsMenuQuits) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    controller->updateStatusBar();
    LMStatusItemView* view = controller->statusItemView();
    ASSERT_NE(view, nullptr);
    // A press and a release 0.2 s apart make up a click, and the panel is checked after the
    // release.
    view->mouseDown({{5, 5}, 0, 0});
    loop.advance(0.2);
    view->mouseUp({{5, 5}, 0, 0});
    EXPECT_TRUE(panelHost.visible);

    // Files dragged onto the item open the panel and never close it.
    view->draggingEntered();
    view->draggingExited();
    EXPECT_TRUE(panelHost.visible) << "a drag passing over the item closed the panel";
    // Hidden by hand so that the second drag starts from the other state. The first drag found the
    // panel open and had to leave it so.
    panelHost.visible = false;
    view->draggingEntered();
    EXPECT_TRUE(panelHost.visible) << "a drag onto the item did not open the panel";
    view->draggingExited();

    const Menu& menu = view->menu();
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back().title, "Quit Lumo");
    // Walks every entry, since a separator may lack an action but a titled item may not.
    for (const MenuItem& entry : menu)
        EXPECT_TRUE(entry.separator || entry.action) << "an entry that does nothing: " << entry.title;
    menu.back().action();
    EXPECT_EQ(application.terminations, 1);
}

TEST_F(LMControllerTrayTest, ADarkDesktopGivesThePlainItemTheWhiteIcon) {
    prefs.setBool("statusBarTogglesWindow", false);
    // The item is built while the desktop is light, so the white icon has to come from
    // darkModeChanged and not from the building.
    controller->updateStatusBar();
    appearance.dark = true;
    controller->darkModeChanged();
    ASSERT_NE(item(), nullptr);
    EXPECT_EQ(item()->image->name(), kStatusItemWhiteImage);
}

TEST_F(LMControllerTrayTest, ADarkDesktopReachesTheView) {
    controller->updateStatusBar();
    bool posted = false;
    // The callback writes to a local variable, so the observer is removed before the test can end.
    // The test object serves as the key for removing it.
    NotificationCenter::defaultCenter().addObserver(this, kDarkModeChangedNotification,
                                                    [&](const Notification&) { posted = true; });
    appearance.dark = true;
    controller->darkModeChanged();
    NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(controller->statusItemView()->darkModeOn());
    EXPECT_EQ(controller->statusItemView()->currentIcon()->name(), kStatusItemWhiteImage);
}

// ---- the hot spot ----

TEST_F(LMControllerTrayTest, TheHotSpotFollowsItsSettingAndTheScreen) {
    controller->updateCursorHotSpot();
    EXPECT_EQ(controller->hotSpotWin(), nullptr) << "place 0 is off";

    prefs.setInteger("cursorHotSpotLocation", 7);
    // The spot exists as soon as the preference is set, without another call to
    // updateCursorHotSpot.
    ASSERT_NE(controller->hotSpotWin(), nullptr);
    EXPECT_EQ(screens.last->frame, (Rect{1436, 896, 4, 4}));
    EXPECT_TRUE(screens.last->inFront);

    // Changing the fake screen notifies nobody, hence the explicit update. The corner then moves
    // to 1024 - 4 = 1020 and 768 - 4 = 764.
    screens.screen = {0, 0, 1024, 768};  // the screen was resized
    controller->updateCursorHotSpot();
    EXPECT_EQ(screens.last->frame, (Rect{1020, 764, 4, 4}));
    // Counts living windows, which shows that moving the spot either reused the old window or
    // destroyed it.
    EXPECT_EQ(screens.windowsAlive, 1) << "the old spot was left behind";

    // The top edge of the smaller screen: y is 768 - 1 = 767 and the width 1024 - 2 * 28 = 968.
    prefs.setInteger("cursorHotSpotLocation", 99);  // out of range: the top edge
    EXPECT_EQ(screens.last->frame, (Rect{28, 767, 968, 1}));

    prefs.setInteger("cursorHotSpotLocation", 0);
    EXPECT_EQ(controller->hotSpotWin(), nullptr);
    EXPECT_EQ(screens.windowsAlive, 0);
}

TEST_F(LMControllerTrayTest, TheHotSpotTogglesThePanelAfterTheDelay) {
    controller->applicationDidFinishLaunching();
    panelHost.visible = false;
    prefs.setInteger("cursorHotSpotLocation", 3);
    LMHotSpotView* spot = controller->hotSpotView();
    ASSERT_NE(spot, nullptr);
    spot->mouseEntered();
    // Two steps of 0.2 s lie on either side of the default delay, so the panel must still be
    // hidden after the first and visible after the second.
    loop.advance(0.2);
    EXPECT_FALSE(panelHost.visible);
    loop.advance(0.2);
    EXPECT_TRUE(panelHost.visible);
    spot->mouseExited();
    // No time is advanced after this entry. A hide that waited for the delay would leave the panel
    // visible at the check.
    spot->mouseEntered();  // the panel is up: it hides at once
    EXPECT_FALSE(panelHost.visible);
}

}  // namespace
}  // namespace lumo
