/*
 * Prepares, opens and ends the preference sheets through a PreferenceSheetsHost, which does the
 * actual showing. The preferences and exclusion sheets hang on the panel and are opened through
 * beginPanelSheet; the colour-sorting sheet is begun directly and does not affect the panel's
 * state. Closing of any sheet runs through sheetDidEnd, which saves the settings and releases the
 * panel when neither panel sheet is left. The sheets pointer must be set, while the other services
 * are tested before use.
 */
#include "shell/LMPreferencePanels.h"

#include "catalog/LMApp.h"
#include "catalog/LMAppManager.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "platform/Alerts.h"
#include "platform/BundleInfo.h"
#include "platform/HotKeys.h"
#include "platform/Workspace.h"
#include "shell/PreferenceSheetsHost.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

// Splits the stored mask into its boxes; modifiers() is the inverse. A mask of kHotKeyControl |
// kHotKeyShift ticks control and shift and comes back the same, while bits outside the four flags
// are lost on the way.
HotKeyModifierBoxes HotKeyModifierBoxes::fromModifiers(std::int64_t modifiers) {
    HotKeyModifierBoxes boxes;
    boxes.control = (modifiers & kHotKeyControl) != 0;
    boxes.option = (modifiers & kHotKeyOption) != 0;
    boxes.command = (modifiers & kHotKeyCommand) != 0;
    boxes.shift = (modifiers & kHotKeyShift) != 0;
    return boxes;
}

std::int64_t HotKeyModifierBoxes::modifiers() const {
    return (control ? kHotKeyControl : 0) | (option ? kHotKeyOption : 0) | (command ? kHotKeyCommand : 0) |
           (shift ? kHotKeyShift : 0);
}

namespace {
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The separator goes before a line, so the text has no trailing newline: "a" and "b" give
        // "a\nb". Empty strings at the start add nothing.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}
}  // namespace

LMPreferencePanels::LMPreferencePanels(PreferencePanelServices services, Preferences& userDefaults)
    : _services(std::move(services)), _userDefaults(userDefaults) {
    NotificationCenter::defaultCenter().addObserver(this, kEventFlagsChangedNotification, [this](const Notification& n) {
        std::uint64_t flags = 0;
        // An event whose flags cannot be read is ignored, leaving the advanced controls as they
        // are.
        if (modifierFlagsFromEventValue(n.userInfo[kEventKey], flags)) modifierKeysChanged(flags);
    });
}

// The observer block captures this object, so it must not outlive it.
LMPreferencePanels::~LMPreferencePanels() { NotificationCenter::defaultCenter().removeObserver(this); }

// The panel hears of the sheet before it begins; sheetDidEnd gives the matching false.
void LMPreferencePanels::beginPanelSheet(PreferenceSheet sheet) {
    if (_services.sheetAttachedToPanel) _services.sheetAttachedToPanel(true);
    _services.sheets->beginSheet(sheet);
}

bool LMPreferencePanels::isPrefsVisible() const {
    return _services.sheets->isSheetVisible(PreferenceSheet::Preferences);
}

bool LMPreferencePanels::isExclusionVisible() const {
    return _services.sheets->isSheetVisible(PreferenceSheet::Exclusion);
}

void LMPreferencePanels::openPrefs() {
    PreferenceSheetsHost& sheets = *_services.sheets;
    // Opening again while the sheet is up would reload the hot key controls and hide the advanced
    // ones under the user's hands.
    if (sheets.isSheetVisible(PreferenceSheet::Preferences)) return;
    if (_services.activateAndShowPanel) _services.activateAndShowPanel();
    // The login setting, the hot key controls and the advanced controls are all brought up to date
    // before the sheet begins, so it does not open with old values.
    if (_services.readStartAtLogin) _services.readStartAtLogin();
    sheets.loadHotKeyControls(_userDefaults.integerForKey(kHotKeyCodeKey),
                              HotKeyModifierBoxes::fromModifiers(_userDefaults.integerForKey(kHotKeyModifiersKey)));
    sheets.setAdvancedControlsVisible(false);
    beginPanelSheet(PreferenceSheet::Preferences);
}

// An open colour-sorting sheet is ended first, so it is not left behind without the preferences.
void LMPreferencePanels::closePrefs(std::int64_t returnCode) {
    if (_services.sheets->isSheetVisible(PreferenceSheet::ColorSortingOptions))
        sheetDidEnd(PreferenceSheet::ColorSortingOptions, returnCode);
    sheetDidEnd(PreferenceSheet::Preferences, returnCode);
}

void LMPreferencePanels::openColorSortingOptions() {
    if (_services.sheets->isSheetVisible(PreferenceSheet::ColorSortingOptions)) return;
    _services.sheets->beginSheet(PreferenceSheet::ColorSortingOptions);
}

void LMPreferencePanels::closeColorSortingOptions(std::int64_t returnCode) {
    sheetDidEnd(PreferenceSheet::ColorSortingOptions, returnCode);
}

// The return code is not used. The settings are synchronized before the sheet goes away, whichever
// button ended it.
void LMPreferencePanels::sheetDidEnd(PreferenceSheet sheet, std::int64_t) {
    if (sheet == PreferenceSheet::Preferences) _services.sheets->closeColorPicker();
    _userDefaults.synchronize();
    _services.sheets->orderOutSheet(sheet);
    // Asked after the sheet has been ordered out, so the one just ended no longer counts. If the
    // exclusion sheet ends while the preferences are still up, the panel stays marked as having a
    // sheet.
    const bool onThePanel = _services.sheets->isSheetVisible(PreferenceSheet::Preferences) ||
                            _services.sheets->isSheetVisible(PreferenceSheet::Exclusion);
    if (sheet != PreferenceSheet::ColorSortingOptions && !onThePanel && _services.sheetAttachedToPanel)
        _services.sheetAttachedToPanel(false);
}

void LMPreferencePanels::autoExcludeApps() {
    PreferenceSheetsHost& sheets = *_services.sheets;
    if (sheets.isSheetVisible(PreferenceSheet::Exclusion)) return;
    if (_services.activateAndShowPanel) _services.activateAndShowPanel();
    std::vector<std::string> substrings = LMApp::excludedNameSubstrings();
    // With no substrings to show, the field keeps the text it already has.
    if (!substrings.empty()) sheets.setNameSubstringsText(joinedLines(substrings));
    beginPanelSheet(PreferenceSheet::Exclusion);
}

void LMPreferencePanels::closeExclusionWindow(bool fromExcludeButton, bool excludeDockApps,
                                              bool excludeAppsWithSubstrings) {
    // Exclusion is applied only for the exclude button and before the sheet ends; any other way
    // out just closes the sheet.
    if (fromExcludeButton && _services.appManager)
        _services.appManager->autoExcludeDockApps(excludeDockApps, excludeAppsWithSubstrings);
    sheetDidEnd(PreferenceSheet::Exclusion, fromExcludeButton ? 1 : 0);
}

// Lets the user pick the app remover. The name and identifier are stored together and only after
// both checks have passed, so a refused choice leaves the previous remover in place.
void LMPreferencePanels::setAppRemover() {
    std::optional<std::string> chosen = _services.sheets->chooseApplication();
    // A cancelled choice is no error, so it ends without a beep or a message.
    if (!chosen || chosen->empty()) return;
    std::optional<BundleDescription> bundle =
        _services.bundleInfo ? _services.bundleInfo->describe(*chosen) : std::nullopt;
    // A missing bundle service ends here too, as it yields no description.
    if (!bundle || bundle->identifier.empty()) {
        if (_services.beep) _services.beep();
        logMessage("Couldn't get bundle identifier for chosen application");
        return;
    }
    std::string name = bundle->displayName.empty() ? "No name" : bundle->displayName;
    // An application file here is a desktop entry: the chosen entry is one itself.
    bool accepts = _services.workspace && _services.workspace->canApplicationOpen(*chosen, *chosen);
    if (accepts) {
        _userDefaults.setString(kAppRemoverNameKey, name);
        _userDefaults.setString(kAppRemoverBundleIdentifierKey, bundle->identifier);
        return;
    }
    if (!_services.alerts) return;
    Alert alert;
    alert.messageText = "\"" + name + "\" cannot accept an application file, so it probably can't delete one either.";
    alert.informativeText = "Please choose a different app for removing application files.";
    _services.alerts->runModal(alert);
    // The alert was a window of its own, so the sheets are raised again for another try.
    _services.sheets->bringSheetsToFront();
}

void LMPreferencePanels::modifierKeysChanged(std::uint64_t modifierFlags) {
    // The notification arrives for modifier keys at any time; only an open preferences sheet has
    // controls to show or hide.
    if (!isPrefsVisible()) return;
    _services.sheets->setAdvancedControlsVisible((modifierFlags & ModifierFlag::Option) != 0);
}

}  // namespace lumo
