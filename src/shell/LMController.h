#pragma once
// The application's controller: the start-up sequence, the one path by which
// the panel is shown, the ways it is hidden (explicitly, or because Lumo lost
// the focus), the toggle that the hot key and the other triggers use, handing
// the focus back to the application that was in front, the hot key, the tray
// item and the hot spot, the menu they share with the gear button, its
// commands, quitting, and the reactions to the controller's preferences. The hot
// key's controls and the modifier tap are in LMControllerHotKey.cpp, the ways back
// to the panel that remain (access checks, warnings, start at login) in
// LMControllerAccess.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/HotKeys.h"
#include "platform/Menus.h"
#include "shell/HotKeyNames.h"
#include "shell/PreferenceSheetsHost.h"
#include "support/KeyCodeTable.h"
#include "support/Image.h"
#include "support/LMKVO.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"
#include "shell/ShellWindows.h"

namespace lumo {

class Alerts;
class ApplicationHost;
class DesktopSettings;
class DockTile;
class HotKeys;
class LoginItems;
class ModifierTap;
class HotSpotDesktop;
class LMAppManager;
class LMHotSpotView;
class LMHotSpotWindow;
class LMStatusItemView;
class LMWindow;
class Preferences;
class StatusBar;
class StatusItem;

class LMController : public ObservingObject {
public:
    static constexpr double kMovedPanelCloseDelay = 30.0;
    static constexpr double kReopenToggleInterval = 0.25;

    LMController(LMAppManager& appManager, LMWindow& mainWindow, ApplicationHost& application,
                 HotKeys* hotKeys, Preferences& userDefaults);
    ~LMController() override;
    LMController(const LMController&) = delete;
    LMController& operator=(const LMController&) = delete;

    // The controller's observer table on `userDefaults` (built afresh: its rows of the
    // preference table, and the hot key's two settings) and the one-time registration of
    // its defaults, before the first controller.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);
    static void registerDefaults(Preferences& userDefaults);

    // ---- what the layout hands in before awakeFromNib (each may stay unset) ----
    void setAlerts(Alerts* alerts) { _alerts = alerts; }
    void setShellWindows(ShellWindows* windows) { _windows = windows; }
    // Lumo's icon in docks, which shows a scan's progress; without it the scan shows none there.
    void setDockTile(DockTile* dockTile) { _dockTile = dockTile; }
    // The desktop's autostart list; without it `startAtLogin` changes nothing.
    void setLoginItems(LoginItems* loginItems) { _loginItems = loginItems; }
    // Modifier changes while Lumo is active; without it Alt and Shift do nothing to the grid.
    void setModifierTap(ModifierTap* tap) { _modifierTap = tap; }

    // ---- start-up and shut-down ----
    // The interface layout was loaded: the preference observers, the notifications, the hot
    // key, the tray item and the hot spot, and the panel's return after a failed launch.
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // How long the first showing waits for the icons on screen (half a second): a slow
    // disk delays the panel only so long. Tests on a loaded machine wait longer, since
    // the wait ends as soon as the icons are in.
    void setLaunchIconWait(double seconds) { _launchIconWaitSeconds = seconds; }
    // Saves the preferences and stops observing them.
    void applicationWillTerminate();

    // ---- the panel ----
    void showMainWindow();
    void hideMainWindow();
    void implicitHideMainWindow();
    void explicitHideMainWindow();
    void startWindowCloseTimerWithTimeInterval(double seconds);
    void cancelWindowCloseTimer();
    void mainWindowUnusedAndShouldBeHidden();
    void showHideMainWindow();
    bool mainWindowIsVisible() const;
    void activate();
    void deactivate();
    bool applicationShouldOpenUntitledFile() const;
    bool applicationOpenUntitledFile();
    // Lumo started again while it runs (its icon in a dock or menu clicked): the running one
    // shows its panel, or hides it when it has been in front for more than a quarter second.
    bool applicationShouldHandleReopen();
    // `lumo FILE...`: the files go, in order, onto the drop stack, the panel opens, and the
    // grid offers them to the applications that may take them.
    void applicationOpenFiles(const std::vector<std::string>& paths);
    bool isAppRunningDockless() const { return _runningDockless; }
    // A scan's step of `count` (0 when it is over) on Lumo's icon in docks.
    void showProgressStep(std::int64_t step, std::int64_t count);

    // ---- activation ----
    void applicationWillBecomeActive();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidResignActive();

    // ---- the menu of the gear button and the tray item, and its commands ----
    // Built afresh at each call, with only what this build can carry out.
    Menu statusItemMenu();
    void openAbout();
    void openPrefs();
    void autoExcludeApps();
    void openWelcome();
    void openUserGuide();
    void openHomeURL();
    void openFeedback();
    // The group the rescan loads first: the group for opening, else the one shown at the
    // last close, else Included.
    std::int64_t groupToLoadFirst() const;
    void rescanAllApps(bool fromInterface);
    // Ends Lumo, asking first when nothing else would bring the panel back.
    void quitApp();

    // ---- the hot key ----
    // Grabs the hot key of the settings (none for a negative code), replacing the
    // one before. A key another program holds is told to the user once per run.
    void registerHotKey();
    // The hot-key controls' action: the pop-up's key code and the four check boxes.
    void setHotKey(std::int64_t keyCode, const HotKeyModifierBoxes& boxes);
    // The hot key of the settings in words; observers of kHotKeyStringKey hear of changes
    // (of the key, or of whether it works).
    std::string hotKeyString() const;
    // Reads the key-name table (the resource "USExtendedKeycodes" when none is given).
    void buildHotKeyMenu();
    void setKeyNames(KeyCodeTable keyNames) {
        _keyNames = std::move(keyNames);
        _keyNamesRead = true;
    }
    const Menu& hotKeyMenu() const { return _hotKeyMenu; }
    // How the last registration went; a refused key stays in the settings, shown as not working.
    const HotKeyRegistration& hotKeyRegistration() const { return _hotKeyRegistration; }

    // ---- the modifier tap: modifier changes reach "N_EventFlagsChanged" while active ----
    void setupEventTap();
    void enableEventTap();
    void disableEventTap();

    // ---- the ways back to the panel ----
    bool hasMenuAccess() const;
    bool hasMouseAccess() const;
    bool hasKeyboardAccess() const;
    void alertIfNoAccess();
    void alertIfNoMouseAccess();
    // The preferences window's Quit button: hidden while there is menu access.
    void setPrefsQuitButtonHider(std::function<void(bool hidden)> hider);
    bool prefsQuitButtonHidden() const { return _prefsQuitButtonHidden; }
    // What the preferences show when they open: the login state as the desktop has it.
    void readStartAtLoginFromLoginItems();

    // ---- the tray item ----
    // The desktop's tray and the setting that says whether it is dark; either may be null.
    void setStatusBar(StatusBar* statusBar, DesktopSettings* desktopSettings);
    // Rebuilds the item from `showAppInStatusBar` and `statusBarTogglesWindow`.
    void updateStatusBar();
    // Null: the plain item's standard icons.
    void setStatusItemImage(ImageRef image);
    // The desktop's appearance changed.
    void darkModeChanged();
    bool isDarkMenuBarAndDock() const;
    StatusItem* appStatusItem() const { return _appStatusItem.get(); }
    LMStatusItemView* statusItemView() const { return _statusItemView.get(); }

    // ---- the hot spot ----
    void setHotSpotDesktop(HotSpotDesktop* desktop) { _hotSpotDesktop = desktop; }
    void updateCursorHotSpot();
    void enableCursorHotSpot(std::int64_t place);
    void disableHotCorner();
    LMHotSpotWindow* hotSpotWin() const { return _hotSpotWin.get(); }
    LMHotSpotView* hotSpotView() const { return _hotSpotView.get(); }

    bool finishedLaunching() const { return _finishedLaunching; }
    bool isWindowCloseTimerPending() const { return _windowCloseTimer.isPending(); }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    void defineObserverMethods();
    void defineTraySelectors();
    void removeStatusItem();
    void registerNotificationObservers();
    bool welcomeAssistantIsVisible() const;
    bool hasOtherWayBack() const;
    std::string userGuidePath() const;
    std::string urlSetting(const char* key) const;
    // Opens `url` with the desktop's program for it; when that fails, an alert says
    // `failure` and why.
    void openOrSay(const std::string& url, const std::string& failure);
    void openShellWindow(ShellWindow window);
    void hotKeySettingChanged();
    void tellUserTheHotKeyIsTaken();
    void modifierFlagsChanged(std::uint64_t flags);
    void showStartUpAccessWarning();
    void updatePrefsQuitButton();
    void showAlert(const std::string& title, const std::string& message, bool informational = false);
    void startAtLoginChanged(bool start);
    void setStartAtLoginQuietly(bool start);

    LMAppManager& _appManager;
    LMWindow& _mainWindow;
    ApplicationHost& _application;
    HotKeys* _hotKeys;
    Preferences& _userDefaults;
    Alerts* _alerts = nullptr;
    ShellWindows* _windows = nullptr;
    DockTile* _dockTile = nullptr;
    LoginItems* _loginItems = nullptr;
    ModifierTap* _modifierTap = nullptr;
    bool _finishedLaunching = false;
    double _launchIconWaitSeconds = 0.5;
    bool _runningDockless = false;
    bool _dockProgressShown = false;  // a scan's bar is on Lumo's icon in docks
    bool _awake = false;
    bool _hotKeyHandlerInstalled = false;
    bool _welcomeAssistantWasOpen = false;
    bool _haveAlertedUserAboutRequiredRestart = false;
    OneShotTimer _windowCloseTimer;
    double _didBecomeActiveTime = -1;  // run-loop seconds; negative while inactive
    ObserverTable _observerTable;
    RepeatedValueFilter<bool> _startAtLoginFilter, _showIconInDockFilter;
    bool _prefsQuitButtonHidden = false;
    std::function<void(bool)> _prefsQuitButtonHider;
    bool _settingStartAtLoginQuietly = false;

    bool _settingHotKey = false;  // setHotKey writes both settings, then registers once
    KeyCodeTable _keyNames;
    bool _keyNamesRead = false;
    Menu _hotKeyMenu;
    HotKeyRegistration _hotKeyRegistration;
    std::set<std::pair<std::int64_t, std::int64_t>> _takenHotKeysTold;  // (code, modifiers)
    bool _takenHotKeyToTell = false;  // found before launching finished: told once it has
    OneShotTimer _hotKeyRegistrationTimer;

    StatusBar* _statusBar = nullptr;
    DesktopSettings* _desktopSettings = nullptr;
    // The view is destroyed before its item (it draws through it).
    std::unique_ptr<StatusItem> _appStatusItem;
    std::unique_ptr<LMStatusItemView> _statusItemView;
    bool _loggedMissingTray = false;
    RepeatedValueFilter<bool> _showInStatusBarFilter, _togglesWindowFilter;
    RepeatedValueFilter<std::int64_t> _hotSpotLocationFilter;

    HotSpotDesktop* _hotSpotDesktop = nullptr;
    // The window is destroyed before its view (it reports to it).
    std::unique_ptr<LMHotSpotView> _hotSpotView;
    std::unique_ptr<LMHotSpotWindow> _hotSpotWin;
};

}  // namespace lumo
