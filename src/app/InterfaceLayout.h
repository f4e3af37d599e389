#pragma once
// The interface layout: every long-lived object of the program, created once,
// wired together, and started in the order the start-up sequence needs.

#include <memory>
#include <string>

#include "catalog/AppServices.h"
#include "app/StartupTrace.h"
#include "catalog/LMAppManager.h"
#include "platform/linux/HeapTrimmer.h"

namespace lumo {

struct KeyEvent;
class AppStreamVersions;
class ApplicationActivity;
class DesktopEntryReader;
class GnomeDesktopSettings;
class GridClicks;
class GridCommands;
class QtAlerts;
class GridWidget;
class IconCache;
class IconGridPainter;
class IconThemeFollower;
class IconThemeWatch;
class IconThemeProvider;
class InotifyDirectoryWatch;
class LMArrayController;
class LMPreferencePanels;
class LMWelcomeAssistant;
class QtAlerts;
class QtPreferenceSheets;
class WelcomeWindow;
class LMController;
class LMIconOverlayView;
class LMIconView;
class LMStatsControl;
class LMWindow;
class LinuxWorkspace;
class OverlayWidget;
class PanelWindow;
class Preferences;
class QtDockTile;
class QtMenuPresenter;
class StatsControlWidget;
class QtApplicationHost;
class QtStatusBar;
class QtHotSpotDesktop;
class QtKeyWindows;
class QtShellWindows;
class X11HotKey;
class XdgAutostart;
class XkbModifierTap;
class XdgFileSystem;
class DesktopEntryBundleInfo;

class InterfaceLayout {
public:
    // The grid's place in the panel: the group bar's strip above it, a border around it.
    static constexpr double kTopMargin = 40, kBottomMargin = 14, kSideMargin = 14;
    static constexpr std::size_t kIconsPerHeapTrim = 200;
    static constexpr int kIconWatchDelayMs = 2000;  // after the layout is awake
    // Lumo's own desktop entry, which docks, the applications menu and autostart start.
    static constexpr const char* kOwnDesktopFileId = "lumo.desktop";

    InterfaceLayout(Preferences& userDefaults, const std::string& resourceFolder);
    ~InterfaceLayout();

    // Registers every class's defaults; runs once, before any of them exists.
    static void registerDefaults(Preferences& userDefaults);

    // The layout is loaded: observers, subscriptions and the hot key.
    void awakeFromNib();
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    LMController& controller() { return *_controller; }
    LMPreferencePanels& preferencePanels() { return *_preferencePanels; }
    PanelWindow& panelWindow() { return *_panelWindow; }

private:
    void wireActivation();
    void wireScreens();
    void followIconTheme();
    // Icons installed, replaced or removed while Lumo runs reach the records that show them.
    void watchIconFolders();
    void buildPreferencePanels();
    bool opensPreferences(const KeyEvent& key);
    void buildWelcomeAssistant();
    void wireShellWindows();
    void wirePanelControls();
    // Screens come and go (an output switched off, a laptop docked): the panel re-fits once
    // the change is over, never inside Qt's own screen bookkeeping.
    void screensChanged();

    Preferences& _userDefaults;
    std::shared_ptr<DesktopEntryReader> _entryReader;
    std::unique_ptr<XdgFileSystem> _fileSystem;
    std::unique_ptr<DesktopEntryBundleInfo> _bundleInfo;
    std::unique_ptr<IconThemeProvider> _iconProvider;
    std::unique_ptr<IconCache> _iconCache;
    std::unique_ptr<IconThemeFollower> _iconThemeFollower;
    std::unique_ptr<IconThemeWatch> _iconThemeWatch;
    bool _iconWatchStarted = false;  // the watch waits for the panel to have shown
    std::unique_ptr<LinuxWorkspace> _workspace;
    std::unique_ptr<InotifyDirectoryWatch> _watch;
    std::unique_ptr<GnomeDesktopSettings> _desktopSettings;
    std::unique_ptr<X11HotKey> _hotKeys;
    std::unique_ptr<XkbModifierTap> _modifierTap;
    std::unique_ptr<XdgAutostart> _autostart;
    std::unique_ptr<AppStreamVersions> _versions;
    std::unique_ptr<QtMenuPresenter> _menuPresenter;
    std::unique_ptr<LMAppManager> _appManager;
    std::unique_ptr<PanelWindow> _panelWindow;
    GridWidget* _gridWidget = nullptr;  // these three are owned by the panel window
    StatsControlWidget* _barWidget = nullptr;
    OverlayWidget* _overlayWidget = nullptr;
    std::unique_ptr<LMIconView> _iconView;
    std::unique_ptr<IconGridPainter> _painter;
    std::unique_ptr<GridCommands> _commands;
    std::unique_ptr<GridClicks> _clicks;
    std::unique_ptr<LMStatsControl> _statsControl;
    std::unique_ptr<LMIconOverlayView> _overlayView;
    std::unique_ptr<LMWindow> _mainWindow;
    std::unique_ptr<QtApplicationHost> _application;
    std::unique_ptr<QtStatusBar> _statusBar;
    std::unique_ptr<QtHotSpotDesktop> _hotSpotDesktop;
    std::unique_ptr<QtAlerts> _alerts;
    std::unique_ptr<QtShellWindows> _shellWindows;
    std::unique_ptr<QtDockTile> _dockTile;
    std::unique_ptr<QtKeyWindows> _keyWindows;
    std::unique_ptr<ApplicationActivity> _activity;
    std::unique_ptr<LMController> _controller;
    std::unique_ptr<LMArrayController> _scanFolders;
    std::unique_ptr<QtPreferenceSheets> _sheets;
    std::unique_ptr<LMPreferencePanels> _preferencePanels;
    std::unique_ptr<WelcomeWindow> _welcomeWindow;
    std::unique_ptr<LMWelcomeAssistant> _welcome;
    StartupTrace _trace;
    HeapTrimmer _heapTrimmer{kIconsPerHeapTrim};
    bool _screenChangePending = false;
};

}  // namespace lumo
