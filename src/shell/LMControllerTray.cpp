// The controller's tray item and hot spot: building them from the settings,
// rebuilding them when a setting, the tray or the screens change, and the
// menu they share with the panel's gear button.

#include "platform/DesktopSettings.h"
#include "shell/ApplicationHost.h"
#include "shell/HotSpotPlaces.h"
#include "shell/HotSpotWindow.h"
#include "shell/LMController.h"
#include "shell/LMHotSpotView.h"
#include "shell/LMStatusItemView.h"
#include "shell/ShellNotifications.h"
#include "shell/StatusItem.h"
#include "shell/StatusItemImages.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

// The value in the change is used only for the filter. The update methods read the setting again
// from _userDefaults, so they can also be called when no setting has changed.
void LMController::defineTraySelectors() {
    defineSelector("observe_showAppInStatusBar:", [this](const KeyValueChange& change) {
        if (!_showInStatusBarFilter.shouldAct(change.newValue.toBool(true))) return;
        alertIfNoMouseAccess();
        updateStatusBar();
        updatePrefsQuitButton();
    });
    defineSelector("observe_statusBarTogglesWindow:", [this](const KeyValueChange& change) {
        if (_togglesWindowFilter.shouldAct(change.newValue.toBool(true))) updateStatusBar();
    });
    defineSelector("observe_cursorHotSpotLocation:", [this](const KeyValueChange& change) {
        if (_hotSpotLocationFilter.shouldAct(change.newValue.toInteger())) updateCursorHotSpot();
    });
}

// ---- the tray item ----

void LMController::setStatusBar(StatusBar* statusBar, DesktopSettings* desktopSettings) {
    _statusBar = statusBar;
    _desktopSettings = desktopSettings;
}

bool LMController::isDarkMenuBarAndDock() const { return _desktopSettings && _desktopSettings->darkAppearance(); }

// The view holds a plain pointer to the item and the item one to the view, so both links are cut
// before either object is destroyed. Calling this with no item is harmless.
void LMController::removeStatusItem() {
    if (_statusItemView) _statusItemView->setStatusItem(nullptr);
    if (_appStatusItem) _appStatusItem->setView(nullptr);
    _statusItemView.reset();
    _appStatusItem.reset();
}

// Builds the item afresh each time and ends in one of three states: no item, an item with an image
// and a menu, or an item drawn by an LMStatusItemView that handles the clicks.
void LMController::updateStatusBar() {
    removeStatusItem();
    // Without an item the panel's gear button carries the menu (it always offers it).
    if (!_userDefaults.boolForKey(kShowAppInStatusBarKey)) return;
    const Menu menu = statusItemMenu();
    if (_statusBar && _statusBar->isAvailable()) _appStatusItem = _statusBar->statusItemWithVariableLength();
    // removeStatusItem has emptied the pointer, so this one test covers a missing status bar, an
    // unavailable one and one that returned no item.
    if (!_appStatusItem) {
        // No tray on this desktop (yet): the gear button carries the menu meanwhile.
        if (!_loggedMissingTray) logMessage("no system tray found; the menu is on the panel's gear button");
        // Set once and not cleared here, so repeated rebuilds on a desktop without a tray log a
        // single message.
        _loggedMissingTray = true;
        return;
    }
    // _statusBar cannot be null here, because the item just obtained came from it. A tray that
    // cannot host views gets the plain menu item even if the setting asks for toggling.
    if (!_userDefaults.boolForKey(kStatusBarTogglesWindowKey) || !_statusBar->supportsViews()) {
        setStatusItemImage(nullptr);
        _appStatusItem->setMenu(menu);
        _appStatusItem->setHighlightMode(true);
        return;
    }
    _statusItemView = std::make_unique<LMStatusItemView>(_appStatusItem.get(), [this] { return isDarkMenuBarAndDock(); });
    _appStatusItem->setView(_statusItemView.get());
    _statusItemView->setAction([this] { showHideMainWindow(); });
    // A drag may only open the panel. The plain toggle would hide a panel that is already up, just
    // when the user wants to drop something on it.
    _statusItemView->setDragAction([this] {
        if (!mainWindowIsVisible()) showHideMainWindow();
    });
    _statusItemView->setMenu(menu);
}

// A null image stands for the standard black and white pair. If the black image cannot be had, the
// item is left as it is, since the length is also computed from its width.
void LMController::setStatusItemImage(ImageRef image) {
    if (!_appStatusItem) return;
    if (image) {
        _appStatusItem->setImage(image);
        return;
    }
    ImageRef black = statusItemImageNamed(kStatusItemBlackImage);
    ImageRef white = statusItemImageNamed(kStatusItemWhiteImage);
    if (!black) return;
    // The choice is made once, at the time of the call, which is why a plain item has to be
    // rebuilt when the appearance changes.
    _appStatusItem->setImage(isDarkMenuBarAndDock() ? white : black);
    _appStatusItem->setAlternateImage(white);
    _appStatusItem->setLength(black->size().width + LMStatusItemView::kLengthPadding);
}

void LMController::darkModeChanged() {
    // A plain item gets its new image through a rebuild. An LMStatusItemView listens for the
    // notification and redraws itself, so it survives the change with its state; the notification
    // is also posted when there is no item at all.
    if (_appStatusItem && !_statusItemView) updateStatusBar();
    else NotificationCenter::defaultCenter().post(kDarkModeChangedNotification, this);
}

// ---- the hot spot ----

void LMController::updateCursorHotSpot() { enableCursorHotSpot(_userDefaults.integerForKey(kCursorHotSpotLocationKey)); }

// The old spot goes first, so every early return below leaves no spot at all: no desktop support,
// a place without a rectangle, or a window that could not be made.
void LMController::enableCursorHotSpot(std::int64_t place) {
    disableHotCorner();
    if (!_hotSpotDesktop) return;
    std::optional<Rect> frame = hotSpotRect(place, _hotSpotDesktop->mainScreenFrame());
    if (!frame) return;
    _hotSpotView = std::make_unique<LMHotSpotView>(_userDefaults);
    _hotSpotView->setTarget([this] { showHideMainWindow(); }, [this] { return mainWindowIsVisible(); });
    _hotSpotWin = _hotSpotDesktop->hotSpotWindow(*frame, *_hotSpotView);
    // The view is of no use without its window, so it is dropped again; after this method either
    // both exist or neither does.
    if (!_hotSpotWin) {
        _hotSpotView.reset();
        return;
    }
    _hotSpotView->setWindow(_hotSpotWin.get());
    _hotSpotWin->orderFront();
}

// The window was built on a reference to the view, and the view points back at the window. The
// window is therefore hidden, the back pointer cleared, and the window destroyed before the view.
void LMController::disableHotCorner() {
    if (_hotSpotWin) _hotSpotWin->orderOut();
    if (_hotSpotView) _hotSpotView->setWindow(nullptr);
    _hotSpotWin.reset();
    _hotSpotView.reset();
}

}  // namespace lumo
