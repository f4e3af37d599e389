/*
 * Connects the panel, the docks, the hot key and the settings to the events of the program's life.
 * awakeFromNib starts watching the settings; applicationDidFinishLaunching then scans the catalog
 * and lets the panel be shown from there on. Requests to show it meet in
 * applicationOpenUntitledFile, while hiding ends in hideMainWindow, reached directly, through
 * explicitHideMainWindow, which gives the focus back first, or from a timer when the panel has
 * been moved. Activation and resignation switch the event tap and keep the time by which a reopen
 * chooses between showing and hiding.
 */
#include "shell/LMController.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/CatalogNotifications.h"
#include "catalog/LMApp.h"
#include "catalog/LMAppManager.h"
#include "grid/DropStack.h"
#include "grid/IconGridPainter.h"
#include "grid/LMIconView.h"
#include "platform/DockTile.h"
#include "platform/HotKeys.h"
#include "shell/DockProgressIcon.h"
#include "platform/ModifierTap.h"
#include "shell/ApplicationHost.h"
#include "shell/HotSpotWindow.h"
#include "shell/LMHotSpotView.h"
#include "shell/LMStatusItemView.h"
#include "shell/StatusItem.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "window/LMWindow.h"

namespace lumo {

LMController::LMController(LMAppManager& appManager, LMWindow& mainWindow, ApplicationHost& application,
                           HotKeys* hotKeys, Preferences& userDefaults)
    : _appManager(appManager),
      _mainWindow(mainWindow),
      _application(application),
      _hotKeys(hotKeys),
      _userDefaults(userDefaults) {
    defineObserverMethods();
    defineTraySelectors();
}

LMController::~LMController() {
    // The observer's callback and the hook below capture `this`, so both must be gone before the
    // object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (_awake) {
        LMApp::setOpenUntitledHook(nullptr);
        unregisterVaneKeyPathObservers(_observerTable);
    }
    disableHotCorner();
    removeStatusItem();
    if (_hotKeys) {
        _hotKeys->unregisterHotKey();
        _hotKeys->setHandler(nullptr);
    }
    if (_modifierTap) {
        _modifierTap->disable();
        _modifierTap->setHandler(nullptr);
    }
}

ObserverTable LMController::vaneKeyPathObservers(Preferences& userDefaults) {
    PreferenceObservations observations = observationsInRowsOf(Registrar::Controller);
    // The settings may change behind the controls' back (another window, `lumo --set`):
    // the hot key follows at once.
    observations.push_back({kHotKeyCodeKey, "hotKeySettingChanged"});
    observations.push_back({kHotKeyModifiersKey, "hotKeySettingChanged"});
    return observerTableFor(Registrar::Controller, userDefaults, observations);
}

void LMController::registerDefaults(Preferences& userDefaults) {
    // Builds the same table that awakeFromNib observes, so defaults and observers come from one
    // list.
    registerUserDefaultsFromVaneKeyPathObservers(vaneKeyPathObservers(userDefaults));
}

void LMController::awakeFromNib() {
    // The setting observers and the hook are put in place once, however often this is called; the
    // destructor reads the same flag to know whether to take them down.
    if (!_awake) {
        _awake = true;
        _observerTable = vaneKeyPathObservers(_userDefaults);
        registerVaneKeyPathObservers(_observerTable);
        // A launch that found no application shows the panel again, through the one path.
        LMApp::setOpenUntitledHook([this] { applicationOpenUntitledFile(); });
    }
    // What is built now counts as acted on: the same value set again rebuilds nothing.
    _showInStatusBarFilter.shouldAct(_userDefaults.boolForKey(kShowAppInStatusBarKey));
    _togglesWindowFilter.shouldAct(_userDefaults.boolForKey(kStatusBarTogglesWindowKey));
    _hotSpotLocationFilter.shouldAct(_userDefaults.integerForKey(kCursorHotSpotLocationKey));
    _showIconInDockFilter.shouldAct(_userDefaults.boolForKey(kShowIconInDockKey));
    _startAtLoginFilter.shouldAct(_userDefaults.boolForKey(kStartAtLoginKey));
    registerNotificationObservers();
    buildHotKeyMenu();
    registerHotKey();
    updateStatusBar();
    updateCursorHotSpot();
}

void LMController::registerNotificationObservers() {
    // Registered under `this`, the key by which the destructor removes it.
    NotificationCenter::defaultCenter().addObserver(
        this, kShowProgressStepNotification, [this](const Notification& n) {
            showProgressStep(n.userInfo["step"].toInteger(), n.userInfo["count"].toInteger());
        });
}

// A count of 0 ends the progress and gives the dock its normal icon back; other counts draw step
// `step` of `count`.
void LMController::showProgressStep(std::int64_t step, std::int64_t count) {
    if (!_dockTile) return;
    if (count == 0) {
        // Only a bar that was shown is taken down: while dockless nothing goes to the docks at all.
        if (!_dockProgressShown) return;
        _dockProgressShown = false;
        _dockTile->setIconImage(nullptr);
        _dockTile->setProgress(0, false);
        return;
    }
    // Tested after the count of 0, so a bar shown before Lumo went dockless can still be taken
    // down.
    if (_runningDockless) return;
    _dockProgressShown = true;
    _dockTile->setIconImage(dockProgressIcon(step, count, _dockTile->blankIcon()));
    // Step 3 of 8 gives 0.375. The division is done in doubles, as whole numbers would give 0
    // until the last step, and a step past the last is held at 1.
    _dockTile->setProgress(std::clamp(static_cast<double>(step) / static_cast<double>(count), 0.0, 1.0), true);
}

void LMController::applicationWillFinishLaunching() {
    // Linux has no per-process dock icon to switch: Lumo counts as reachable from docks and
    // the applications menu (its own desktop entry, and a second start reopening it) unless
    // the user turned that off.
    _runningDockless = !_userDefaults.boolForKey(kShowIconInDockKey);
    if (_runningDockless) _application.activateIgnoringOtherApps();
    setupEventTap();
}

void LMController::applicationDidFinishLaunching() {
    // Must come before the panel is opened below, because showMainWindow does nothing while this
    // is false.
    _finishedLaunching = true;
    // The catalog first: the panel's first frame is then already the finished panel, at the
    // size and place of its grid, instead of an empty default-sized window that jumps later.
    rescanAllApps(false);
    if (_userDefaults.boolForKey(kShowWindowAtLaunchKey)) {
        // The records on screen were queued first, the rest wait their turn: the first
        // frame then has its icons, and a slow disk delays it only so long.
        _appManager.waitForQueuedIcons(_launchIconWaitSeconds);
        applicationOpenUntitledFile();
    }
    std::int64_t launches = _userDefaults.integerForKey(kApplicationLaunchCountKey);
    // Runs on the first launch only: the count read as 0 is stored as 1 further down.
    if (launches == 0) _appManager.autoExcludeDockApps(false, true);
    showStartUpAccessWarning();
    updatePrefsQuitButton();
    if (_takenHotKeyToTell) tellUserTheHotKeyIsTaken();
    _userDefaults.setInteger(kApplicationLaunchCountKey, launches + 1);
    // When another program is in front by now, the panel is hidden again, even if it was opened a
    // few lines up.
    if (!_application.isActive()) hideMainWindow();
    if (std::getenv("NSZombieEnabled") || std::getenv("NSAutoreleaseFreedObjectCheckEnabled")) {
        _application.beep();
        logMessage("NSZombieEnabled/NSAutoreleaseFreedObjectCheckEnabled enabled!");
    }
    NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
}

void LMController::applicationWillTerminate() {
    _userDefaults.synchronize();
    if (_awake) unregisterVaneKeyPathObservers(_observerTable);
    // The destructor unregisters this table too; emptied, it leaves nothing to unregister a second
    // time.
    _observerTable.clear();
}

// ---- the panel ----

void LMController::showMainWindow() {
    if (!_finishedLaunching || _mainWindow.isVisible()) return;
    _mainWindow.show();
}

// Closes the preferences, About and Welcome windows along with the panel, and does so even when
// the panel itself is already hidden.
void LMController::hideMainWindow() {
    if (_windows) {
        _windows->close(ShellWindow::Preferences);
        _windows->close(ShellWindow::About);
        // Has to be read before the close on the next line. showHideMainWindow uses it to bring
        // the assistant back.
        _welcomeAssistantWasOpen = _windows->isVisible(ShellWindow::Welcome);
        _windows->close(ShellWindow::Welcome);
    }
    if (_mainWindow.isVisible()) _mainWindow.hide();
}

// A panel still in its own place goes at once. One the user has moved stays for
// kMovedPanelCloseDelay, and applicationWillBecomeActive cancels that timer if Lumo comes back
// first.
void LMController::implicitHideMainWindow() {
    if (!_mainWindow.hasBeenMoved()) hideMainWindow();
    else startWindowCloseTimerWithTimeInterval(kMovedPanelCloseDelay);
}

void LMController::explicitHideMainWindow() {
    _mainWindow.raise();
    // With no previous application to turn to, this already hides the panel; the call below then
    // finds it hidden and leaves it so.
    deactivate();
    hideMainWindow();
    _mainWindow.lower();
}

void LMController::startWindowCloseTimerWithTimeInterval(double seconds) {
    _windowCloseTimer.start(seconds, [this] { mainWindowUnusedAndShouldBeHidden(); });
}

void LMController::cancelWindowCloseTimer() { _windowCloseTimer.cancel(); }

void LMController::mainWindowUnusedAndShouldBeHidden() {
    cancelWindowCloseTimer();
    hideMainWindow();
}

// The toggle. While Lumo is active it simply shows or hides the panel. While another program is
// active, a hidden panel is shown, a moved one that is still visible is brought forward instead of
// hidden, and an unmoved one is hidden without touching the focus.
void LMController::showHideMainWindow() {
    bool visible = _mainWindow.isVisible();
    if (_application.isActive()) {
        if (!visible) applicationOpenUntitledFile();
        else explicitHideMainWindow();
        return;
    }
    if (!visible) {
        activate();
        applicationOpenUntitledFile();
        if (_welcomeAssistantWasOpen) openShellWindow(ShellWindow::Welcome);
    } else if (_mainWindow.hasBeenMoved()) {
        activate();
    } else {
        hideMainWindow();
    }
}

bool LMController::mainWindowIsVisible() const { return _mainWindow.isVisible(); }

// A non-activating panel never asks for the focus here, and deactivate accordingly gives none
// back.
void LMController::activate() {
    if (_application.isActive() || _mainWindow.isNonActivating()) return;
    _application.activateIgnoringOtherApps();
}

void LMController::deactivate() {
    LMAppRef previous = _appManager.lastActiveApp();
    // Without a known previous application there is nobody to hand the focus to, so hiding is all
    // that is left.
    if (!previous) {
        hideMainWindow();
        return;
    }
    if (!_mainWindow.isNonActivating()) previous->activate();
}

bool LMController::applicationShouldOpenUntitledFile() const {
    return !_mainWindow.isVisible() && _finishedLaunching;
}

bool LMController::applicationOpenUntitledFile() {
    showMainWindow();
    // welcomeAssistantIsVisible is true only when `_windows` is set, so the pointer needs no test
    // here.
    if (welcomeAssistantIsVisible()) _windows->open(ShellWindow::Welcome);
    return true;
}

bool LMController::applicationShouldHandleReopen() {
    double now = RunLoop::main().now();
    // Hiding needs Lumo to have been active for longer than kReopenToggleInterval. Otherwise a
    // reopen that had itself just activated Lumo, and so perhaps shown the panel, would hide it
    // again at once. A negative time means Lumo is not active.
    bool activeLongEnough = _didBecomeActiveTime >= 0 && now - _didBecomeActiveTime > kReopenToggleInterval;
    if (activeLongEnough && _mainWindow.isVisible()) explicitHideMainWindow();
    else applicationOpenUntitledFile();
    return false;
}

void LMController::applicationOpenFiles(const std::vector<std::string>& paths) {
    DropStack& dropped = DropStack::sharedDropStack();
    // The paths go onto the shared stack before the panel opens, and to the grid afterwards. A
    // panel that is already visible is not shown anew, but its grid still gets them.
    for (const std::string& path : paths) dropped.push(Value(path));
    activate();
    applicationOpenUntitledFile();
    // After the showing, which starts the grid afresh.
    if (LMIconView* grid = _mainWindow.iconView()) grid->offerOpenedFiles(paths);
}

bool LMController::welcomeAssistantIsVisible() const {
    return _windows && _windows->isVisible(ShellWindow::Welcome);
}

// ---- activation ----

void LMController::applicationWillBecomeActive() { cancelWindowCloseTimer(); }

void LMController::applicationDidBecomeActive() {
    if (_userDefaults.boolForKey(kShowOnBecomeActiveKey) && !_mainWindow.isVisible()) applicationOpenUntitledFile();
    // The tap is enabled while Lumo is active and disabled again in applicationWillResignActive.
    enableEventTap();
    _didBecomeActiveTime = RunLoop::main().now();
}

void LMController::applicationWillResignActive() {
    disableEventTap();
    implicitHideMainWindow();
    // The call above hides an unmoved panel at once, so this concerns a moved one still waiting
    // for its timer: with the setting on, it goes now, with a beep.
    if (_userDefaults.boolForKey(kHideOnResignActiveKey) && _mainWindow.isVisible()) {
        _application.beep();
        hideMainWindow();
    }
}

// Any negative value would do, since applicationShouldHandleReopen tests only for that; 0 would
// count as a real time.
void LMController::applicationDidResignActive() { _didBecomeActiveTime = -1; }

}  // namespace lumo
