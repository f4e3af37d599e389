#include "app/InterfaceLayout.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "catalog/CatalogNotifications.h"
#include "catalog/CatalogResources.h"
#include "catalog/IconLoader.h"
#include "grid/GridClicks.h"
#include "grid/GridCommands.h"
#include "grid/IconGridPainter.h"
#include "grid/LMIconView.h"
#include "platform/linux/AppStreamVersions.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/GnomeDesktopSettings.h"
#include "platform/linux/IconTheme.h"
#include "platform/linux/IconThemeFollower.h"
#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/IconThemeWatch.h"
#include "catalog/IconCache.h"
#include "platform/linux/InotifyDirectoryWatch.h"
#include "support/KeyCodeTable.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11HotKey.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XkbModifierTap.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "platform/linux/XdgFileSystem.h"
#include "shell/LMArrayController.h"
#include "shell/LMController.h"
#include "shell/LMPreferencePanels.h"
#include "shell/LMWelcomeAssistant.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "ui/qt/ApplicationActivity.h"
#include "ui/qt/GridWidget.h"
#include "ui/qt/OverlayWidget.h"
#include "ui/qt/PanelWindow.h"
#include "ui/qt/QtAlerts.h"
#include "ui/qt/QtDockTile.h"
#include "ui/qt/NativeWindowMapping.h"
#include "ui/qt/QtPreferenceSheets.h"
#include "ui/qt/WelcomeWindow.h"
#include "ui/qt/QtApplicationHost.h"
#include "ui/qt/QtHotSpotDesktop.h"
#include "ui/qt/QtStatusBar.h"
#include "ui/qt/QtKeyWindows.h"
#include "ui/qt/QtMenuPresenter.h"
#include "ui/qt/QtShellWindows.h"
#include "ui/qt/StatsControlWidget.h"
#include "ui/qt/WindowPresentationObserver.h"
#include "window/LMIconOverlayView.h"
#include "window/LMStatsControl.h"
#include "window/LMWindow.h"

namespace lumo {

void InterfaceLayout::registerDefaults(Preferences& userDefaults) {
    LMAppManager::registerDefaults(userDefaults);
    LMController::registerDefaults(userDefaults);
    LMIconView::registerDefaults(userDefaults);
    LMWindow::registerDefaults(userDefaults);
    LMStatsControl::registerDefaults(userDefaults);
    LMArrayController::registerDefaultsAndConvert(userDefaults);
    LMWelcomeAssistant::registerDefaults(userDefaults);
}

InterfaceLayout::InterfaceLayout(Preferences& userDefaults, const std::string& resourceFolder)
    : _userDefaults(userDefaults) {
    setResourceFolder(resourceFolder);
    XdgApplicationFolders folders;
    _entryReader = std::make_shared<DesktopEntryReader>();
    _fileSystem = std::make_unique<XdgFileSystem>(_entryReader, folders);
    _bundleInfo = std::make_unique<DesktopEntryBundleInfo>(_entryReader, folders);
    _iconProvider = std::make_unique<IconThemeProvider>(_entryReader, nullptr);
    _iconThemeFollower = std::make_unique<IconThemeFollower>(*_iconProvider);
    _iconThemeWatch = std::make_unique<IconThemeWatch>(*_iconProvider);
    _iconCache = std::make_unique<IconCache>(IconCache::standardFolder());
    QIcon::setThemeName(QString::fromStdString(_iconThemeFollower->themeName()));
    _workspace = std::make_unique<LinuxWorkspace>();
    _watch = std::make_unique<InotifyDirectoryWatch>();
    _desktopSettings = std::make_unique<GnomeDesktopSettings>(folders);
    _hotKeys = std::make_unique<X11HotKey>(KeyCodeTable::fromFile(pathForResource("USExtendedKeycodes", "")));
    _modifierTap = std::make_unique<XkbModifierTap>();
    _autostart = std::make_unique<XdgAutostart>(XdgAutostart::forEnvironment(kOwnDesktopFileId));
    _versions = std::make_unique<AppStreamVersions>(folders);
    _menuPresenter = std::make_unique<QtMenuPresenter>();

    auto services = std::make_shared<AppServices>();
    services->workspace = _workspace.get();
    services->bundleInfo = _bundleInfo.get();
    services->fileSystem = _fileSystem.get();
    services->iconProvider = _iconProvider.get();
    services->iconCache = _iconCache.get();
    // Lumo in front is never "the application to hand the focus back to".
    services->ownApplicationPath = folders.pathForDesktopFileId(kOwnDesktopFileId).value_or("");
    _appManager = std::make_unique<LMAppManager>(services, CatalogFolders::standard(), userDefaults);
    _appManager->setDiscoveryServices(_watch.get(), _desktopSettings.get());
    // The entries of a stored catalog are read on helpers while the windows are made: its
    // first frame waits for their names.
    _appManager->startReadingStoredCatalog();

    _panelWindow = std::make_unique<PanelWindow>(userDefaults);
    _gridWidget = new GridWidget();
    _panelWindow->setGridWidget(_gridWidget, kTopMargin, kBottomMargin, kSideMargin, kSideMargin);
    _iconView = std::make_unique<LMIconView>(_appManager.get(), _gridWidget, userDefaults);
    _painter = std::make_unique<IconGridPainter>(*_iconView, *_gridWidget);
    _alerts = std::make_unique<QtAlerts>();  // the grid's commands and the controller share them
    _commands = std::make_unique<GridCommands>(*_iconView, *_gridWidget, *_menuPresenter, *_alerts, userDefaults);
    _clicks = std::make_unique<GridClicks>(*_iconView, *_gridWidget, *_commands);
    _barWidget = new StatsControlWidget();
    _panelWindow->setGroupBar(_barWidget, [this] {
        if (_statsControl) _statsControl->frameDidChange();
    });
    _statsControl = std::make_unique<LMStatsControl>(_appManager.get(), _iconView.get(), *_barWidget, userDefaults);
    _barWidget->setStatsControl(_statsControl.get());
    _overlayWidget = new OverlayWidget();
    _panelWindow->setOverlay(_overlayWidget);
    _overlayView = std::make_unique<LMIconOverlayView>(_appManager.get(), _versions.get(), *_overlayWidget, userDefaults);
    _overlayWidget->setOverlayView(_overlayView.get());
    _mainWindow = std::make_unique<LMWindow>(*_panelWindow, userDefaults);
    _application = std::make_unique<QtApplicationHost>(_panelWindow.get());
    _statusBar = std::make_unique<QtStatusBar>();
    _hotSpotDesktop = std::make_unique<QtHotSpotDesktop>();
    _controller = std::make_unique<LMController>(*_appManager, *_mainWindow, *_application, _hotKeys.get(),
                                                 userDefaults);
    _shellWindows = std::make_unique<QtShellWindows>(_panelWindow.get());
    _controller->setAlerts(_alerts.get());
    _controller->setShellWindows(_shellWindows.get());
    _dockTile = std::make_unique<QtDockTile>(kOwnDesktopFileId, pathForResource("lumo", "svg"));
    _controller->setDockTile(_dockTile.get());
    _controller->setModifierTap(_modifierTap.get());
    _controller->setLoginItems(_autostart.get());
    _controller->setStatusBar(_statusBar.get(), _desktopSettings.get());
    _controller->setHotSpotDesktop(_hotSpotDesktop.get());
    // A tray that comes or goes: the item is built again, into the new tray or onto the gear button.
    _statusBar->setTrayChangedHandler([this] { _controller->updateStatusBar(); });
    _desktopSettings->setAppearanceChangedHandler([this] { _controller->darkModeChanged(); });
    buildPreferencePanels();
    buildWelcomeAssistant();
    wireShellWindows();
}

void InterfaceLayout::buildPreferencePanels() {
    _scanFolders = std::make_unique<LMArrayController>(_userDefaults, _fileSystem.get());
    _sheets = std::make_unique<QtPreferenceSheets>(_panelWindow.get(), int(kTopMargin), _userDefaults, *_scanFolders,
                                                   [this] { return _controller->hotKeyMenu(); });
    PreferencePanelServices services;
    services.sheets = _sheets.get();
    services.appManager = _appManager.get();
    services.bundleInfo = _bundleInfo.get();
    services.workspace = _workspace.get();
    services.alerts = _alerts.get();
    services.beep = [this] { _application->beep(); };
    services.activateAndShowPanel = [this] {
        _controller->activate();
        _controller->applicationOpenUntitledFile();
    };
    services.sheetAttachedToPanel = [this](bool attached) { _mainWindow->setSheetAttached(attached); };
    services.readStartAtLogin = [this] { _controller->readStartAtLoginFromLoginItems(); };
    _preferencePanels = std::make_unique<LMPreferencePanels>(services, _userDefaults);
    // A hot key chosen in the preferences is grabbed at once.
    _sheets->setPanels(_preferencePanels.get(), [this](std::int64_t code, const HotKeyModifierBoxes& boxes) {
        _controller->setHotKey(code, boxes);
    });
    _sheets->setQuitAction([this] { _controller->quitApp(); });
    _controller->setPrefsQuitButtonHider([this](bool hidden) { _sheets->setQuitButtonHidden(hidden); });
}

void InterfaceLayout::buildWelcomeAssistant() {
    _welcomeWindow = std::make_unique<WelcomeWindow>();
    _welcomeWindow->setPanel(_panelWindow.get());
    _welcome = std::make_unique<LMWelcomeAssistant>(*_welcomeWindow, _userDefaults);
    _welcomeWindow->setStepActions([this] { _welcome->showNextStep(); }, [this] { _welcome->showPreviousStep(); });
}

void InterfaceLayout::wireShellWindows() {
    _shellWindows->setPreferencePanels(_preferencePanels.get());
    _shellWindows->setWelcomeAssistant(_welcome.get());
}

InterfaceLayout::~InterfaceLayout() {
    _iconThemeWatch->stop();  // it reports to the catalog
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().removeObserver(&_trace);
    // The icon workers use the icon provider and the records: they end before either goes.
    IconLoader::sharedIconLoader().cancelAllLoads();
    // The shell windows open the panels and the assistant: they let go of them first.
    _shellWindows->setPreferencePanels(nullptr);
    _shellWindows->setWelcomeAssistant(nullptr);
    _welcome.reset();
    _welcomeWindow.reset();
    _preferencePanels.reset();
    _sheets.reset();  // the sheets hang on the panel window
    _scanFolders.reset();
    // The grid's widget goes with the panel window; the grid must not outlive its host.
    _keyWindows.reset();
    if (_application) _application->setActivity(nullptr);
    _activity.reset();
    _controller.reset();
    _statusBar.reset();
    _hotSpotDesktop.reset();
    _shellWindows.reset();
    _mainWindow.reset();
    _overlayWidget->setOverlayView(nullptr);
    _overlayView.reset();
    _barWidget->setStatsControl(nullptr);
    _statsControl.reset();
    _clicks.reset();
    _commands.reset();
    _painter.reset();
    if (_iconView) _iconView->removeFromWindow();
    _iconView.reset();
    _panelWindow.reset();
}

void InterfaceLayout::awakeFromNib() {
    _appManager->awakeFromNib();

    GridWidget& grid = *_gridWidget;
    grid.setIconView(_iconView.get());
    grid.setPainter([this](Canvas& canvas, const std::vector<Rect>& dirty) {
        _painter->setMouseButtonHeld(_clicks->isButtonDown());
        _painter->setDragState(_iconView->dragDrawingState());
        _painter->drawRegion(canvas, dirty);
        // A grid brought up to date while the panel is out of sight is no frame a user sees.
        if (_panelWindow->isVisible()) _trace.gridPainted(*_iconView);
    });
    _panelWindow->setVisibilityObserver([this](bool shown) {
        if (!shown) _trace.panelHidden();
        // Shown, the panel takes the focus; Qt may not report that when it had it before.
        else if (_activity && !_mainWindow->isNonActivating()) _activity->panelTookTheFocus();
    });
    if (_trace.enabled()) {
        _panelWindow->winId();  // creates the window that the observer watches; it owns the observer
        new WindowPresentationObserver(*_panelWindow->windowHandle(), [this] { _trace.panelPresented(); });
        NotificationCenter::defaultCenter().addObserver(&_trace, kAppIconChangedNotification, [this](const Notification&) {
            _trace.iconArrived(*_iconView, _panelWindow->isVisible());
        });
    }
    grid.setMaxSizeProvider([this] { return _mainWindow->maxIconViewSize(); });
    grid.setPanelHider([this] { _mainWindow->hide(); });
    // Key equivalents (Escape, Command-period, Command-equals...) come before plain keys.
    grid.setKeyRouter([this](const KeyEvent& key) {
        return opensPreferences(key) || _iconView->performKeyEquivalent(key) || _mainWindow->keyDown(key);
    });
    // Ctrl+W, Escape and Ctrl+period reach every window of Lumo first: in the panel, Escape
    // first clears what was typed, and with nothing left to clear closes the panel.
    _keyWindows = std::make_unique<QtKeyWindows>(
        _panelWindow.get(), [this](const KeyEvent& key) { return _iconView->performKeyEquivalent(key); },
        [this] { _controller->explicitHideMainWindow(); });
    grid.setMouseHandlers({[this](const MouseEvent& e) { return _clicks->mouseDown(e); },
                           [this](const MouseEvent& e) { return _clicks->mouseUp(e); },
                           [this](const MouseEvent& e) { return _clicks->rightMouseDown(e); },
                           [this](const MouseEvent& e) { return _clicks->mouseDragged(e); }});
    grid.setPanelDragSide({[this] { _panelWindow->makeKeyAndMain(true); },
                           [this] { _mainWindow->slideOnscreen(); },
                           [this] { _mainWindow->slideBack(); }});
    _iconView->awakeFromNib();
    _statsControl->awakeFromNib();
    _overlayView->awakeFromNib();
    _mainWindow->setStatsControl(_statsControl.get());
    _mainWindow->awakeFromNib(_iconView.get(), {std::uint64_t(kTopMargin), std::uint64_t(kBottomMargin),
                                                std::uint64_t(kSideMargin), std::uint64_t(kSideMargin)});
    _controller->awakeFromNib();
    wireActivation();
    wireScreens();
    followIconTheme();
    wirePanelControls();
    NotificationCenter::defaultCenter().addObserver(this, kAppIconChangedNotification,
                                                    [this](const Notification&) { _heapTrimmer.noteEvent(); });
}

void InterfaceLayout::wireActivation() {
    // A panel that never had the focus since it was shown has not lost it: a report of a
    // lost focus then is about the showing before (the hot key was faster).
    _activity = std::make_unique<ApplicationActivity>(_panelWindow.get(), [this] {
        return !_panelWindow->isVisible() || _panelWindow->hasHadFocusSinceShown();
    });
    _activity->setHandlers(
        [this] {
            _controller->applicationWillBecomeActive();
            _controller->applicationDidBecomeActive();
        },
        [this] {
            _controller->applicationWillResignActive();
            _controller->applicationDidResignActive();
        });
    _application->setActivity(_activity.get());
    _activity->setPanelFocuser([this] {
        if (!_panelWindow->isVisible()) return;
        // A sheet open on the panel takes the keys (the panel waits on it), above the panel
        // that may have just been raised.
        if (QWidget* sheet = _sheets->raiseSheets()) NativeWindowMapping::focus(*sheet, NativeWindowMapping::kNow);
        else _panelWindow->makeKeyAndMain(true);
    });
    _shellWindows->setFocusReturn([this] { _activity->returnFocusToPanelOnNextLoss(); });
    _alerts->setFocusReturn([this] { _activity->returnFocusToPanelOnNextLoss(); });
    // The assistant hands the focus to the panel before it goes (see AbovePanelFileDialog).
    _welcomeWindow->setFocusReturn([this] {
        if (_panelWindow->isVisible()) _panelWindow->makeKeyAndMain(true);
    });
}

void InterfaceLayout::wireScreens() {
    // A removed screen is announced from inside its own destruction: asking any screen
    // about its siblings then reaches freed memory. The panel looks at the screens only
    // once the event that changed them is over, and then only at the screens still listed.
    auto changed = [this] {
        if (_screenChangePending) return;
        _screenChangePending = true;
        QTimer::singleShot(0, _panelWindow.get(), [this] { screensChanged(); });
    };
    auto watch = [this, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::availableGeometryChanged, _panelWindow.get(), changed);
        QObject::connect(screen, &QScreen::geometryChanged, _panelWindow.get(), changed);
    };
    QObject::connect(qApp, &QGuiApplication::screenAdded, _panelWindow.get(), [changed, watch](QScreen* screen) {
        watch(screen);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, _panelWindow.get(), changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, _panelWindow.get(), changed);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

void InterfaceLayout::screensChanged() {
    _screenChangePending = false;
    if (QGuiApplication::screens().isEmpty()) return;
    _mainWindow->screenParametersDidChange();
    // The hot spot sits on the main screen's edge: placed afresh for the new screens.
    _controller->updateCursorHotSpot();
}

void InterfaceLayout::wirePanelControls() {
    _mainWindow->setMenuPresenter(_menuPresenter.get());
    // The gear carries the menu the tray item would, built afresh at each click.
    _mainWindow->setGearMenuProvider([this] { return _controller->statusItemMenu(); });
    _mainWindow->setCloseAction([this] { _controller->explicitHideMainWindow(); });
    _panelWindow->setButtonActions([this] { _mainWindow->performClose(); },
                                   [this](Point at) { _mainWindow->gearButtonClicked(at); });
    _panelWindow->setResignKeyHandler([this] { _mainWindow->windowDidResignKey(); });
}

// Another theme chosen in the desktop's settings shows in Lumo at once, loaded once.
void InterfaceLayout::followIconTheme() {
    // Watching the theme's folders costs the main thread some tens of milliseconds (a
    // theme names thousands): it waits until the panel has shown and its icons are in.
    QTimer::singleShot(kIconWatchDelayMs, _panelWindow.get(), [this] {
        _iconWatchStarted = true;
        watchIconFolders();
    });
    _iconThemeFollower->follow([this](const std::string& themeName) {
        QIcon::setThemeName(QString::fromStdString(themeName));
        // The new theme's folders; before the first start, that start watches them.
        if (_iconWatchStarted) watchIconFolders();
        _appManager->clearIconsForAllApps();
    });
}

void InterfaceLayout::watchIconFolders() {
    _iconThemeWatch->start([this](const IconChanges& changes) { _appManager->iconFilesChanged(changes); });
}

void InterfaceLayout::applicationWillFinishLaunching() { _controller->applicationWillFinishLaunching(); }

void InterfaceLayout::applicationDidFinishLaunching() {
    _controller->applicationDidFinishLaunching();
    // The first start (until the tour has been gone through) opens the welcome assistant.
    if (_userDefaults.boolForKey(kShowWelcomeWindowKey)) _controller->openWelcome();
}

bool InterfaceLayout::opensPreferences(const KeyEvent& key) {
    // Ctrl+comma, the desktop's usual key for an application's preferences.
    if (!(key.modifierFlags & ModifierFlag::Command) || key.charactersIgnoringModifiers != U",") return false;
    _preferencePanels->openPrefs();
    return true;
}

void InterfaceLayout::applicationWillTerminate() {
    if (_preferencePanels->isPrefsVisible()) _preferencePanels->closePrefs();
    _controller->applicationWillTerminate();
}

}  // namespace lumo
