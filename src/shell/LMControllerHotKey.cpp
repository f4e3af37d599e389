// The controller's hot key (the grab, its controls and its readable form) and the
// modifier tap that tells the grid about modifier changes while Lumo is active.

#include "catalog/CatalogResources.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "platform/HotKeys.h"
#include "platform/ModifierTap.h"
#include "shell/ApplicationHost.h"
#include "shell/LMController.h"
#include "shell/ShellNotifications.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
// Turns the stored key code and modifiers into one grab whose handler toggles the panel, and
// passes modifier changes on as notifications. A new setting reaches registerHotKey directly from
// setHotKey, or through a zero-delay timer from hotKeySettingChanged; _settingHotKey keeps the
// first route from also starting the second. The outcome stays in _hotKeyRegistration, which
// decides whether the user is told that the key is taken.
constexpr std::int64_t kKnownModifiers = kHotKeyCommand | kHotKeyShift | kHotKeyOption | kHotKeyControl;

const char* const kHotKeyTakenMessage =
    "Lumo can't show its panel with this key while the other program holds it. Choose another hot key in "
    "Lumo's preferences, or free this one in the keyboard settings of the other program or of the desktop.";
}  // namespace

void LMController::buildHotKeyMenu() {
    // A table handed in through setKeyNames is kept. The resource is read at most once, so later
    // calls rebuild the menu from the same names.
    if (!_keyNamesRead) _keyNames = KeyCodeTable::fromFile(pathForResource("USExtendedKeycodes", ""));
    _keyNamesRead = true;
    _hotKeyMenu = lumo::buildHotKeyMenu(_keyNames);
}

std::string LMController::hotKeyString() const {
    return lumo::hotKeyString(_keyNames, _userDefaults.integerForKey(kHotKeyCodeKey),
                              _userDefaults.integerForKey(kHotKeyModifiersKey));
}

void LMController::registerHotKey() {
    // This call does the work of a registration still waiting on the timer, so that one is
    // dropped.
    _hotKeyRegistrationTimer.cancel();
    HotKeys* hotKeys = _hotKeys;
    if (!hotKeys) return;
    if (!_hotKeyHandlerInstalled) {
        hotKeys->setHandler([this] { showHideMainWindow(); });
        _hotKeyHandlerInstalled = true;
    }
    // The old grab goes first, so a negative code or a refused key leaves no earlier key working.
    if (hotKeys->isRegistered()) hotKeys->unregisterHotKey();
    std::int64_t code = _userDefaults.integerForKey(kHotKeyCodeKey);
    // The masked value is also half of the pair in _takenHotKeysTold; tellUserTheHotKeyIsTaken
    // must mask the same way or the pairs would not match.
    std::int64_t modifiers = _userDefaults.integerForKey(kHotKeyModifiersKey) & kKnownModifiers;
    if (code < 0) {
        _hotKeyRegistration = {};
    } else if (code > INT32_MAX) {
        // The grab takes an int, so a code such as 2147483648 is refused here rather than changed
        // by the cast.
        _hotKeyRegistration = {HotKeyStatus::NoSuchKey,
                               formatString("The hot key code %lld names no key; no hot key is grabbed",
                                            static_cast<long long>(code))};
        logMessage(_hotKeyRegistration.reason);
    } else {
        _hotKeyRegistration = hotKeys->registerHotKey(static_cast<int>(code), static_cast<int>(modifiers));
    }
    if (_hotKeyRegistration.status == HotKeyStatus::Taken && !_takenHotKeysTold.count({code, modifiers})) {
        // A modal alert before the panel is up would hold the start-up back.
        if (_finishedLaunching) tellUserTheHotKeyIsTaken();
        else _takenHotKeyToTell = true;
    }
    didChangeValueForKey(kHotKeyStringKey);
}

void LMController::tellUserTheHotKeyIsTaken() {
    _takenHotKeyToTell = false;
    std::int64_t code = _userDefaults.integerForKey(kHotKeyCodeKey);
    std::int64_t modifiers = _userDefaults.integerForKey(kHotKeyModifiersKey) & kKnownModifiers;
    // A deferred call may find the key no longer refused, and then records nothing. The pair is
    // recorded before the modal alert, so registering it again meanwhile stays quiet.
    if (_hotKeyRegistration.status != HotKeyStatus::Taken || !_takenHotKeysTold.insert({code, modifiers}).second)
        return;
    activate();
    showAlert(formatString("Another program already uses the hot key %s.", hotKeyString().c_str()),
              kHotKeyTakenMessage);
}

void LMController::setHotKey(std::int64_t keyCode, const HotKeyModifierBoxes& boxes) {
    _settingHotKey = true;
    _userDefaults.setInteger(kHotKeyCodeKey, keyCode);
    _userDefaults.setInteger(kHotKeyModifiersKey, boxes.modifiers());
    _settingHotKey = false;
    didChangeValueForKey(kHotKeyStringKey);
    // This reads the settings just written: with code -1 and no tray, dock or hot spot, the
    // warning appears.
    alertIfNoAccess();
    registerHotKey();
}

// Both keys written in one pass register once.
void LMController::hotKeySettingChanged() {
    if (_settingHotKey) return;
    didChangeValueForKey(kHotKeyStringKey);
    // Both settings are read when the timer fires, so a new code is not grabbed with the old
    // modifiers while the second write is still to come.
    _hotKeyRegistrationTimer.start(0, [this] { registerHotKey(); });
}

// ---- the modifier tap ----

void LMController::setupEventTap() {
    ModifierTap* tap = _modifierTap;
    if (!tap) return;
    if (!tap->isAvailable()) {
        logMessage("Failed to create event tap for modifier keys");
        return;
    }
    tap->setHandler([this](std::uint64_t flags) { modifierFlagsChanged(flags); });
}

void LMController::enableEventTap() {
    ModifierTap* tap = _modifierTap;
    // The isEnabled check lets activation code call this repeatedly without enabling the tap
    // twice.
    if (tap && tap->isAvailable() && !tap->isEnabled()) tap->enable();
}

void LMController::disableEventTap() {
    ModifierTap* tap = _modifierTap;
    if (tap && tap->isAvailable() && tap->isEnabled()) tap->disable();
}

void LMController::modifierFlagsChanged(std::uint64_t flags) {
    NotificationCenter::defaultCenter().post(kEventFlagsChangedNotification, &_application,
                                             Value::dictionary({{kEventKey, eventValueWithModifierFlags(flags)}}));
}

}  // namespace lumo
