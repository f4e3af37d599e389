#include "app/InterfaceLayout.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "catalog/CatalogResources.h"
#include "grid/GridClicks.h"
#include "grid/IconGridPainter.h"
#include "grid/LMIconView.h"
#include "platform/linux/AppStreamVersions.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/GnomeDesktopSettings.h"
#include "platform/linux/IconTheme.h"
#include "platform/linux/IconThemeFollower.h"
#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/InotifyDirectoryWatch.h"
#include "platform/linux/KeyCodeTable.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11HotKey.h"
#include "platform/linux/XdgApplicationFolders.h"
#include "platform/linux/XdgFileSystem.h"
#include "shell/LMController.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/GridWidget.h"
#include "ui/qt/OverlayWidget.h"
#include "ui/qt/PanelWindow.h"
#include "ui/qt/QtApplicationHost.h"
#include "ui/qt/QtMenuPresenter.h"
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
    userDefaults.registerDefaults(defaultsRegisteredBy(Registrar::ScanFolderList));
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
    QIcon::setThemeName(QString::fromStdString(_iconThemeFollower->themeName()));
    _workspace = std::make_unique<LinuxWorkspace>();
    _watch = std::make_unique<InotifyDirectoryWatch>();
    _desktopSettings = std::make_unique<GnomeDesktopSettings>(folders);
    _hotKeys = std::make_unique<X11HotKey>(KeyCodeTable::fromFile(pathForResource("USExtendedKeycodes", "")));
    _versions = std::make_unique<AppStreamVersions>(folders);
    _menuPresenter = std::make_unique<QtMenuPresenter>();

    auto services = std::make_shared<AppServices>();
    services->workspace = _workspace.get();
    services->bundleInfo = _bundleInfo.get();
    services->fileSystem = _fileSystem.get();
    services->iconProvider = _iconProvider.get();
    _appManager = std::make_unique<LMAppManager>(services, CatalogFolders::standard(), userDefaults);
    _appManager->setDiscoveryServices(_watch.get(), _desktopSettings.get());

    _panelWindow = std::make_unique<PanelWindow>(userDefaults);
    _gridWidget = new GridWidget();
    _panelWindow->setGridWidget(_gridWidget, kTopMargin, kBottomMargin, kSideMargin, kSideMargin);
    _iconView = std::make_unique<LMIconView>(_appManager.get(), _gridWidget);
    _painter = std::make_unique<IconGridPainter>(*_iconView, *_gridWidget);
    _clicks = std::make_unique<GridClicks>(*_iconView, *_gridWidget);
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
    _controller = std::make_unique<LMController>(*_appManager, *_mainWindow, *_application, _hotKeys.get(),
                                                 userDefaults);
}

InterfaceLayout::~InterfaceLayout() {
    NotificationCenter::defaultCenter().removeObserver(this);
    // The grid's widget goes with the panel window; the grid must not outlive its host.
    _controller.reset();
    _mainWindow.reset();
    _overlayWidget->setOverlayView(nullptr);
    _overlayView.reset();
    _barWidget->setStatsControl(nullptr);
    _statsControl.reset();
    _clicks.reset();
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
        _painter->drawRegion(canvas, dirty);
        _trace.gridPainted(*_iconView);
    });
    _panelWindow->setVisibilityObserver([this](bool shown) {
        if (!shown) _trace.panelHidden();
    });
    if (_trace.enabled()) {
        _panelWindow->winId();  // creates the window that the observer watches; it owns the observer
        new WindowPresentationObserver(*_panelWindow->windowHandle(), [this] { _trace.panelPresented(); });
    }
    grid.setMaxSizeProvider([this] { return _mainWindow->maxIconViewSize(); });
    grid.setPanelHider([this] { _mainWindow->hide(); });
    // Key equivalents (Escape, Command-period, Command-equals...) come before plain keys.
    grid.setKeyRouter([this](const KeyEvent& key) {
        return _iconView->performKeyEquivalent(key) || _mainWindow->keyDown(key);
    });
    // Escape with nothing left to clear closes the panel, as its close button would.
    grid.setUnhandledKeyHandler([this](const KeyEvent& key) {
        if (key.charactersIgnoringModifiers == std::u32string(1, KeyCharacter::Escape))
            _controller->explicitHideMainWindow();
    });
    grid.setMouseHandlers([this](const MouseEvent& e) { return _clicks->mouseDown(e); },
                          [this](const MouseEvent& e) { return _clicks->mouseUp(e); });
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
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, _panelWindow.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             _controller->applicationWillBecomeActive();
                             _controller->applicationDidBecomeActive();
                         } else if (!_panelWindow->isVisible() || _panelWindow->hasHadFocusSinceShown()) {
                             // A panel that never had the focus since it was shown has not lost it:
                             // the report is about the showing before (the hot key was faster).
                             _controller->applicationWillResignActive();
                             _controller->applicationDidResignActive();
                         }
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
}

void InterfaceLayout::wirePanelControls() {
    _mainWindow->setMenuPresenter(_menuPresenter.get());
    // Until the controller builds the full menu, the gear holds what already works.
    _mainWindow->setGearMenuProvider([this] {
        return Menu{MenuItem{"Quit Lumo", [this] { _application->terminate(); }}};
    });
    _mainWindow->setCloseAction([this] { _controller->explicitHideMainWindow(); });
    _panelWindow->setButtonActions([this] { _mainWindow->performClose(); },
                                   [this](Point at) { _mainWindow->gearButtonClicked(at); });
    _panelWindow->setResignKeyHandler([this] { _mainWindow->windowDidResignKey(); });
}

// Another theme chosen in the desktop's settings shows in Lumo at once, loaded once.
void InterfaceLayout::followIconTheme() {
    _iconThemeFollower->follow([this](const std::string& themeName) {
        QIcon::setThemeName(QString::fromStdString(themeName));
        _appManager->clearIconsForAllApps();
    });
}

void InterfaceLayout::applicationDidFinishLaunching() { _controller->applicationDidFinishLaunching(); }

void InterfaceLayout::applicationWillTerminate() { _controller->applicationWillTerminate(); }

}  // namespace lumo
