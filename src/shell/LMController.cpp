#include "shell/LMController.h"

#include <cstdlib>

#include "catalog/LMApp.h"
#include "catalog/LMAppManager.h"
#include "platform/HotKeys.h"
#include "shell/ApplicationHost.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "shell/HotSpotWindow.h"
#include "shell/LMHotSpotView.h"
#include "shell/LMStatusItemView.h"
#include "shell/StatusItem.h"
#include "support/PreferenceTable.h"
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
    defineTraySelectors();
}

LMController::~LMController() {
    unregisterVaneKeyPathObservers(_observerTable);
    disableHotCorner();
    removeStatusItem();
    if (_hotKeys) {
        _hotKeys->unregisterHotKey();
        _hotKeys->setHandler(nullptr);
    }
}

void LMController::registerDefaults(Preferences& userDefaults) {
    registerUserDefaultsFromVaneKeyPathObservers(observerTableFor(Registrar::Controller, userDefaults));
}

void LMController::awakeFromNib() {
    _observerTable = observerTableFor(Registrar::Controller, _userDefaults);
    registerVaneKeyPathObservers(_observerTable);
    // What is built now counts as acted on: the same value set again rebuilds nothing.
    _showInStatusBarFilter.shouldAct(_userDefaults.boolForKey("showAppInStatusBar"));
    _togglesWindowFilter.shouldAct(_userDefaults.boolForKey("statusBarTogglesWindow"));
    _hotSpotLocationFilter.shouldAct(_userDefaults.integerForKey("cursorHotSpotLocation"));
    registerHotKey();
    updateStatusBar();
    updateCursorHotSpot();
}

void LMController::applicationDidFinishLaunching() {
    _finishedLaunching = true;
    if (_userDefaults.boolForKey("showWindowAtLaunch")) applicationOpenUntitledFile();
    rescanAllApps(false);
    std::int64_t launches = _userDefaults.integerForKey("applicationLaunchCount");
    if (launches == 0) _appManager.autoExcludeDockApps(false, true);
    _userDefaults.setInteger("applicationLaunchCount", launches + 1);
    if (!_application.isActive()) hideMainWindow();
    if (std::getenv("NSZombieEnabled") || std::getenv("NSAutoreleaseFreedObjectCheckEnabled")) {
        _application.beep();
        logMessage("NSZombieEnabled/NSAutoreleaseFreedObjectCheckEnabled enabled!");
    }
    NotificationCenter::defaultCenter().post("applicationDidFinishLaunching");
}

void LMController::applicationWillTerminate() { _userDefaults.synchronize(); }

// ---- the panel ----

void LMController::showMainWindow() {
    if (!_finishedLaunching || _mainWindow.isVisible()) return;
    _mainWindow.show();
}

void LMController::hideMainWindow() {
    if (_mainWindow.isVisible()) _mainWindow.hide();
}

void LMController::implicitHideMainWindow() {
    if (!_mainWindow.hasBeenMoved()) hideMainWindow();
    else startWindowCloseTimerWithTimeInterval(kMovedPanelCloseDelay);
}

void LMController::explicitHideMainWindow() {
    _mainWindow.raise();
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
    } else if (_mainWindow.hasBeenMoved()) {
        activate();
    } else {
        hideMainWindow();
    }
}

bool LMController::mainWindowIsVisible() const { return _mainWindow.isVisible(); }

void LMController::activate() {
    if (_application.isActive() || _mainWindow.isNonActivating()) return;
    _application.activateIgnoringOtherApps();
}

void LMController::deactivate() {
    LMAppRef previous = _appManager.lastActiveApp();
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
    return true;
}

bool LMController::applicationShouldHandleReopen() {
    double now = RunLoop::main().now();
    bool activeLongEnough = _didBecomeActiveTime >= 0 && now - _didBecomeActiveTime > kReopenToggleInterval;
    if (activeLongEnough && _mainWindow.isVisible()) explicitHideMainWindow();
    else applicationOpenUntitledFile();
    return false;
}

// ---- activation ----

void LMController::applicationWillBecomeActive() { cancelWindowCloseTimer(); }

void LMController::applicationDidBecomeActive() {
    if (_userDefaults.boolForKey("showOnBecomeActive") && !_mainWindow.isVisible()) applicationOpenUntitledFile();
    _didBecomeActiveTime = RunLoop::main().now();
}

void LMController::applicationWillResignActive() {
    implicitHideMainWindow();
    if (_userDefaults.boolForKey("hideOnResignActive") && _mainWindow.isVisible()) {
        _application.beep();
        hideMainWindow();
    }
}

void LMController::applicationDidResignActive() { _didBecomeActiveTime = -1; }

// ---- commands ----

std::int64_t LMController::groupToLoadFirst() const { return LMWindow::groupToOpen(_userDefaults); }

void LMController::rescanAllApps(bool fromInterface) {
    if (fromInterface) _appManager.clearIconsForAllApps();
    _appManager.rescanAllAppsPrioritizingGroup(groupToLoadFirst());
}

// ---- the hot key ----

void LMController::registerHotKey() {
    if (!_hotKeys) return;
    if (!_hotKeyHandlerInstalled) {
        _hotKeys->setHandler([this] { showHideMainWindow(); });
        _hotKeyHandlerInstalled = true;
    }
    if (_hotKeys->isRegistered()) _hotKeys->unregisterHotKey();
    std::int64_t code = _userDefaults.integerForKey("hotKeyCode");
    if (code < 0) return;
    // A refused key leaves no hot key; the desktop layer says why in the log.
    _hotKeys->registerHotKey(static_cast<int>(code), static_cast<int>(_userDefaults.integerForKey("hotKeyModifiers")));
}

}  // namespace lumo
