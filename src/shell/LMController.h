#pragma once
// The application's controller: the start-up sequence, the one path by which
// the panel is shown, the ways it is hidden (explicitly, or because Lumo lost
// the focus), the toggle that the hot key and the other triggers use, handing
// the focus back to the application that was in front, the hot key, the tray
// item and the hot spot, the menu they share with the gear button, its
// commands, quitting, and the reactions to the controller's preferences.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Menus.h"
#include "support/Image.h"
#include "support/LMKVO.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"
#include "shell/ShellWindows.h"

namespace lumo {

class Alerts;
class ApplicationHost;
class DesktopSettings;
class HotKeys;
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

    // The controller's defaults (its rows of the preference table), once before the first controller.
    static void registerDefaults(Preferences& userDefaults);

    // ---- what the layout hands in before awakeFromNib (each may stay unset) ----
    void setAlerts(Alerts* alerts) { _alerts = alerts; }
    void setShellWindows(ShellWindows* windows) { _windows = windows; }
    // The login item is built by its own part of the shell; until it is wired the
    // setting changes nothing.
    void setLoginItemSetter(std::function<void(bool)> set) { _loginItemSetter = std::move(set); }

    // ---- start-up and shut-down ----
    // The interface layout was loaded: the preference observers, the notifications, the hot
    // key, the tray item and the hot spot, and the panel's return after a failed launch.
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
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
    // `lumo FILE...`: the files wait on the drop stack for an application to open them, and the
    // panel opens to offer one.
    void applicationOpenFiles(const std::vector<std::string>& paths);
    bool isAppRunningDockless() const { return _runningDockless; }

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
    void registerHotKey();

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
    // The files opened with Lumo, oldest first, until the drop stack takes them.
    const std::vector<std::string>& openedFiles() const { return _openedFiles; }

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
    void openShellWindow(ShellWindow window);

    LMAppManager& _appManager;
    LMWindow& _mainWindow;
    ApplicationHost& _application;
    HotKeys* _hotKeys;
    Preferences& _userDefaults;
    Alerts* _alerts = nullptr;
    ShellWindows* _windows = nullptr;
    std::function<void(bool)> _loginItemSetter;
    bool _finishedLaunching = false;
    bool _runningDockless = false;
    bool _awake = false;
    bool _hotKeyHandlerInstalled = false;
    bool _welcomeAssistantWasOpen = false;
    bool _haveAlertedUserAboutRequiredRestart = false;
    OneShotTimer _windowCloseTimer;
    double _didBecomeActiveTime = -1;  // run-loop seconds; negative while inactive
    ObserverTable _observerTable;
    RepeatedValueFilter<bool> _startAtLoginFilter, _showIconInDockFilter;
    std::vector<std::string> _openedFiles;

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
