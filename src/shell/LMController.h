#pragma once
// The application's controller: the start-up sequence, the one path by which
// the panel is shown, the ways it is hidden (explicitly, or because Lumo lost
// the focus), the toggle that the hot key and the other triggers use, handing
// the focus back to the application that was in front, the hot key and the
// modifier tap (LMControllerHotKey.cpp), and the ways back to the panel that
// remain: access checks, their warnings and start at login (LMControllerAccess.cpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/HotKeys.h"
#include "platform/Menus.h"
#include "shell/HotKeyNames.h"
#include "shell/PreferenceSheetsHost.h"
#include "shell/ShellServices.h"
#include "support/Image.h"
#include "support/KeyCodeTable.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"

namespace lumo {

class ApplicationHost;
class DesktopSettings;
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
                 ShellServices services, Preferences& userDefaults);
    ~LMController() override;
    LMController(const LMController&) = delete;
    LMController& operator=(const LMController&) = delete;

    // The controller's defaults (its rows of the preference table), once before the first controller.
    static void registerDefaults(Preferences& userDefaults);

    // The interface layout was loaded: observers, the hot-key menu and the hot key.
    void awakeFromNib();
    // Before the panel can show: the dock decision and the modifier tap.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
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
    // A click on Lumo's own icon (the desktop entry launched again).
    bool applicationShouldHandleReopen();

    // ---- activation ----
    void applicationWillBecomeActive();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidResignActive();

    // ---- commands ----
    // The group the rescan loads first: the group for opening, else the one shown at the
    // last close, else Included.
    std::int64_t groupToLoadFirst() const;
    void rescanAllApps(bool fromInterface);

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
    bool isAppRunningDockless() const { return _runningDockless; }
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
    Menu statusItemMenu();
    // The desktop's appearance changed.
    void darkModeChanged();
    bool isDarkMenuBarAndDock() const;
    // Where the menu goes when there is no tray item (the panel's gear button).
    void setGearMenuHandler(std::function<void(const Menu&)> handler) { _gearMenuHandler = std::move(handler); }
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
    void defineTraySelectors();
    void removeStatusItem();
    void defineAccessSelectors();
    void observeHotKeySettings();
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
    ShellServices _services;
    Preferences& _userDefaults;
    bool _awake = false;
    bool _finishedLaunching = false;
    bool _runningDockless = false;
    bool _haveAlertedUserAboutRequiredRestart = false;
    bool _prefsQuitButtonHidden = false;
    std::function<void(bool)> _prefsQuitButtonHider;

    bool _hotKeyHandlerInstalled = false;
    bool _settingHotKey = false;  // setHotKey writes both settings, then registers once
    KeyCodeTable _keyNames;
    bool _keyNamesRead = false;
    Menu _hotKeyMenu;
    HotKeyRegistration _hotKeyRegistration;
    std::set<std::pair<std::int64_t, std::int64_t>> _takenHotKeysTold;  // (code, modifiers)
    bool _takenHotKeyToTell = false;  // found before launching finished: told once it has
    OneShotTimer _hotKeyRegistrationTimer;

    bool _settingStartAtLoginQuietly = false;
    RepeatedValueFilter<bool> _startAtLoginFilter, _showIconInDockFilter;
    OneShotTimer _windowCloseTimer;
    double _didBecomeActiveTime = -1;  // run-loop seconds; negative while inactive

    ObserverTable _observerTable;
    StatusBar* _statusBar = nullptr;
    DesktopSettings* _desktopSettings = nullptr;
    std::function<void(const Menu&)> _gearMenuHandler;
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
