// The ways back to the panel that remain (tray, dock, hot spot, hot key), the
// warnings before the last one goes, the Quit button that stands in when there is
// no menu, and start at login.

#include "platform/Alerts.h"
#include "platform/LoginItems.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
#include "support/Log.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
// Where the macOS texts name the Finder, the Dock icon and the menu bar, Linux has
// the applications menu, the dock and the tray.
const char* const kNoAccessTitle =
    "You have no access to Lumo from the tray, the dock, a cursor hot spot or a hot key.";
const char* const kNoAccessMessage =
    "You will only be able to re-open the window by choosing Lumo in the applications menu.";
const char* const kOnlyHotKeyTitle = "You only have access to Lumo using the following hot key:\n\n%s";
const char* const kOnlyHotKeyMessage = "You can also re-open the window by choosing Lumo in the applications menu.";

}  // namespace

// ---- access ----

bool LMController::hasMenuAccess() const {
    if (_userDefaults.boolForKey(kShowAppInStatusBarKey)) return true;
    return _finishedLaunching ? !_runningDockless : _userDefaults.boolForKey(kShowIconInDockKey);
}

bool LMController::hasMouseAccess() const {
    return _userDefaults.boolForKey(kShowAppInStatusBarKey) || _userDefaults.boolForKey(kShowIconInDockKey) ||
           _userDefaults.integerForKey(kCursorHotSpotLocationKey) > 0;
}

bool LMController::hasKeyboardAccess() const { return _userDefaults.integerForKey(kHotKeyCodeKey) >= 0; }

void LMController::alertIfNoAccess() {
    if (!hasMouseAccess() && !hasKeyboardAccess()) showAlert(kNoAccessTitle, kNoAccessMessage);
}

void LMController::alertIfNoMouseAccess() {
    if (hasMouseAccess()) return;
    if (!hasKeyboardAccess()) {
        alertIfNoAccess();
        return;
    }
    showAlert(formatString(kOnlyHotKeyTitle, hotKeyString().c_str()), kOnlyHotKeyMessage);
}

void LMController::showStartUpAccessWarning() {
    if (!hasMouseAccess() && !hasKeyboardAccess()) {
        if (!_userDefaults.boolForKey(kShowNoUIAccessWarningKey)) return;
        _application.activateIgnoringOtherApps();
        alertIfNoAccess();
    } else if (!hasMouseAccess()) {
        if (!_userDefaults.boolForKey(kShowNoMouseAccessWarningKey)) return;
        _application.activateIgnoringOtherApps();
        alertIfNoMouseAccess();
    }
}

void LMController::showAlert(const std::string& title, const std::string& message, bool informational) {
    if (!_alerts) {
        logMessage(title);
        return;
    }
    Alert alert;
    alert.messageText = title;
    alert.informativeText = message;
    alert.style = informational ? AlertStyle::Informational : AlertStyle::Warning;
    _alerts->runModal(alert);
}

// ---- the Quit button ----

void LMController::setPrefsQuitButtonHider(std::function<void(bool hidden)> hider) {
    _prefsQuitButtonHider = std::move(hider);
    if (_prefsQuitButtonHider) _prefsQuitButtonHider(_prefsQuitButtonHidden);
}

void LMController::updatePrefsQuitButton() {
    _prefsQuitButtonHidden = hasMenuAccess();
    if (_prefsQuitButtonHider) _prefsQuitButtonHider(_prefsQuitButtonHidden);
}

// ---- start at login ----

void LMController::startAtLoginChanged(bool start) {
    LoginItems* loginItems = _loginItems;
    if (!loginItems) return;
    LoginItemResult result = loginItems->setStartsAtLogin(start);
    if (result.ok) return;
    logMessage(result.message);
    showAlert(start ? "Lumo could not be set to start at login." : "Lumo could not stop starting at login.",
              result.message);
    // The setting says what the desktop will do.
    setStartAtLoginQuietly(!start);
}

void LMController::readStartAtLoginFromLoginItems() {
    if (LoginItems* loginItems = _loginItems) {
        bool starts = loginItems->startsAtLogin();
        if (starts != _userDefaults.boolForKey(kStartAtLoginKey)) setStartAtLoginQuietly(starts);
    }
}

void LMController::setStartAtLoginQuietly(bool start) {
    _settingStartAtLoginQuietly = true;
    _userDefaults.setBool(kStartAtLoginKey, start);
    _settingStartAtLoginQuietly = false;
}

}  // namespace lumo
