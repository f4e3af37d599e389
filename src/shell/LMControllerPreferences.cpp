// The controller's reactions to its preferences (the tray item's and the hot spot's
// are with them) and their dispatch.

#include "shell/LMController.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

// Each handler goes through a filter before it acts, so a notification that brings no real change
// causes no alert or update. The filters keep their state between calls, so a value has to reach
// its filter even when nothing else is done with it.
void LMController::defineObserverMethods() {
    defineSelector("hotKeySettingChanged", [this](const KeyValueChange&) { hotKeySettingChanged(); });
    defineSelector("observe_startAtLogin:", [this](const KeyValueChange& change) {
        bool start = newValueOf(change, _userDefaults, kStartAtLoginKey).toBool();
        if (_settingStartAtLoginQuietly) {
            _startAtLoginFilter.shouldAct(start);  // remembered as acted on: it is what the desktop has
            return;
        }
        if (_startAtLoginFilter.shouldAct(start)) startAtLoginChanged(start);
    });
    defineSelector("observe_showIconInDock:", [this](const KeyValueChange& change) {
        bool shown = newValueOf(change, _userDefaults, kShowIconInDockKey).toBool(true);
        if (!_showIconInDockFilter.shouldAct(shown)) return;
        // Hiding the icon before launching has finished raises no alerts. The flag is set before
        // showAlert, so a further change made while that alert is up does not raise a second one;
        // alertIfNoMouseAccess still runs on each later hiding.
        if (!shown && _finishedLaunching) {
            if (!_haveAlertedUserAboutRequiredRestart) {
                _haveAlertedUserAboutRequiredRestart = true;
                showAlert("You must restart Lumo for this option to take effect.", "", true);
            }
            alertIfNoMouseAccess();
        }
        updatePrefsQuitButton();
    });
}

void LMController::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                          void* context) {
    // A key path that the table does not claim goes on to the base class instead of being dropped.
    if (!dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context))
        ObservingObject::observeValueForKeyPath(keyPath, object, change, context);
}

}  // namespace lumo
