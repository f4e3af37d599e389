#pragma once
// The preference panels' behaviour: opening and ending the preferences, the
// colour-sorting options and the exclusion sheet, what is prepared before each
// opens, the advanced controls shown while Alt is held, and choosing the app
// remover. The controls themselves are bound to their keys by the sheets.

#include <cstdint>
#include <functional>
#include <string>

namespace lumo {

class Alerts;
class BundleInfo;
class LMAppManager;
class Preferences;
class PreferenceSheetsHost;
class Workspace;
enum class PreferenceSheet;

struct PreferencePanelServices {
    PreferenceSheetsHost* sheets = nullptr;
    LMAppManager* appManager = nullptr;
    BundleInfo* bundleInfo = nullptr;
    Workspace* workspace = nullptr;
    Alerts* alerts = nullptr;
    std::function<void()> beep;
    // Makes Lumo active and shows the panel, as the controller does for any opening.
    std::function<void()> activateAndShowPanel;
    // Brings `startAtLogin` in line with the desktop's autostart list (the controller's
    // readStartAtLoginFromLoginItems), so the box shows what will happen at login.
    std::function<void()> readStartAtLogin;
    // Told whether a sheet hangs on the panel (the grid has no user focus meanwhile).
    std::function<void(bool)> sheetAttachedToPanel;
};

class LMPreferencePanels {
public:
    // Follows "N_EventFlagsChanged" (the modifier keys) from the default centre.
    LMPreferencePanels(PreferencePanelServices services, Preferences& userDefaults);
    ~LMPreferencePanels();
    LMPreferencePanels(const LMPreferencePanels&) = delete;
    LMPreferencePanels& operator=(const LMPreferencePanels&) = delete;

    void openPrefs();
    void closePrefs(std::int64_t returnCode = 0);
    void openColorSortingOptions();
    void closeColorSortingOptions(std::int64_t returnCode = 0);
    void sheetDidEnd(PreferenceSheet sheet, std::int64_t returnCode);
    void autoExcludeApps();
    // The exclusion sheet's buttons: the exclude button applies what the two boxes say.
    void closeExclusionWindow(bool fromExcludeButton, bool excludeDockApps, bool excludeAppsWithSubstrings);
    void setAppRemover();
    // Modifier flags of a key event while the preferences are up.
    void modifierKeysChanged(std::uint64_t modifierFlags);

    bool isPrefsVisible() const;
    bool isExclusionVisible() const;

private:
    void beginPanelSheet(PreferenceSheet sheet);

    PreferencePanelServices _services;
    Preferences& _userDefaults;
};

}  // namespace lumo
