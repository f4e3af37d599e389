#pragma once
// The application's controller: the start-up sequence, the one path by which
// the panel is shown, the ways it is hidden (explicitly, or because Lumo lost
// the focus), the toggle that the hot key and the other triggers use, handing
// the focus back to the application that was in front, and the hot key.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Menus.h"

#include "support/ObservingObject.h"
#include "support/Image.h"
#include "support/RunLoop.h"
#include <functional>

namespace lumo {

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

    // The interface layout was loaded: register the hot key.
    void awakeFromNib();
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
    void registerHotKey();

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

    LMAppManager& _appManager;
    LMWindow& _mainWindow;
    ApplicationHost& _application;
    HotKeys* _hotKeys;
    Preferences& _userDefaults;
    bool _finishedLaunching = false;
    bool _hotKeyHandlerInstalled = false;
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
