// The controller's reactions to its preferences, and the updates of the parts of
// the shell that other code builds (the tray item, the hot spot, the login item).

#include "platform/Alerts.h"
#include "shell/LMController.h"
#include "support/Preferences.h"

namespace lumo {

void LMController::defineObserverMethods() {
    defineSelector("observe_startAtLogin:", [this](const KeyValueChange& change) {
        bool start = newValueOf(change, _userDefaults, "startAtLogin").toBool();
        if (_startAtLoginFilter.shouldAct(start) && _loginItemSetter) _loginItemSetter(start);
    });
    defineSelector("observe_showAppInStatusBar:", [this](const KeyValueChange& change) {
        if (_showAppInStatusBarFilter.shouldAct(newValueOf(change, _userDefaults, "showAppInStatusBar").toBool(true)))
            updateStatusBar();
    });
    defineSelector("observe_showIconInDock:", [this](const KeyValueChange& change) {
        bool shown = newValueOf(change, _userDefaults, "showIconInDock").toBool(true);
        if (!_showIconInDockFilter.shouldAct(shown) || shown || !_finishedLaunching) return;
        if (_haveAlertedUserAboutRequiredRestart || !_alerts) return;
        _haveAlertedUserAboutRequiredRestart = true;
        Alert notice;
        notice.messageText = "You must restart Lumo for this option to take effect.";
        notice.style = AlertStyle::Informational;
        _alerts->runModal(notice);
    });
    defineSelector("observe_statusBarTogglesWindow:", [this](const KeyValueChange& change) {
        if (_statusBarTogglesWindowFilter.shouldAct(
                newValueOf(change, _userDefaults, "statusBarTogglesWindow").toBool(true)))
            updateStatusBar();
    });
    defineSelector("observe_cursorHotSpotLocation:", [this](const KeyValueChange& change) {
        if (_cursorHotSpotLocationFilter.shouldAct(newValueOf(change, _userDefaults, "cursorHotSpotLocation").toInteger()))
            updateCursorHotSpot();
    });
}

void LMController::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                          void* context) {
    if (!dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context))
        ObservingObject::observeValueForKeyPath(keyPath, object, change, context);
}

void LMController::updateStatusBar() {
    if (_statusBarUpdater) _statusBarUpdater();
}

void LMController::updateCursorHotSpot() {
    if (_cursorHotSpotUpdater) _cursorHotSpotUpdater();
}

}  // namespace lumo
