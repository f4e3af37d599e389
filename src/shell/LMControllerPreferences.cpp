// The controller's reactions to its preferences (the tray item's and the hot spot's
// are with them) and their dispatch.

#include "platform/Alerts.h"
#include "shell/LMController.h"
#include "support/Preferences.h"

namespace lumo {

void LMController::defineObserverMethods() {
    defineSelector("observe_startAtLogin:", [this](const KeyValueChange& change) {
        bool start = newValueOf(change, _userDefaults, "startAtLogin").toBool();
        if (_startAtLoginFilter.shouldAct(start) && _loginItemSetter) _loginItemSetter(start);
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
}

void LMController::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                          void* context) {
    if (!dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context))
        ObservingObject::observeValueForKeyPath(keyPath, object, change, context);
}

}  // namespace lumo
