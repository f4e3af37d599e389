#pragma once
// The application's controller: the start-up sequence, the one path by which
// the panel is shown, the ways it is hidden (explicitly, or because Lumo lost
// the focus), the toggle that the hot key and the other triggers use, handing
// the focus back to the application that was in front, and the hot key.

#include <cstdint>
#include <string>

#include "support/ObservingObject.h"
#include "support/RunLoop.h"

namespace lumo {

class ApplicationHost;
class HotKeys;
class LMAppManager;
class LMWindow;
class Preferences;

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

    bool finishedLaunching() const { return _finishedLaunching; }
    bool isWindowCloseTimerPending() const { return _windowCloseTimer.isPending(); }

private:
    LMAppManager& _appManager;
    LMWindow& _mainWindow;
    ApplicationHost& _application;
    HotKeys* _hotKeys;
    Preferences& _userDefaults;
    bool _finishedLaunching = false;
    bool _hotKeyHandlerInstalled = false;
    OneShotTimer _windowCloseTimer;
    double _didBecomeActiveTime = -1;  // run-loop seconds; negative while inactive
};

}  // namespace lumo
