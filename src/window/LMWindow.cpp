/*
 * Sizes, places, fades and colours the panel around the icon grid, acting on the screen through
 * the host. A grid size change arrives as a notification and runs one path: compute a frame, share
 * out the side margins, move the panel, then bring the overlay along. Showing and hiding number
 * themselves, so that a fade overtaken by a later call stops short of its final steps. Preference
 * changes come back through the observer table to selectors defined in the constructor, and keys
 * pass the group bar before the grid.
 */
#include "window/LMWindow.h"

#include <cmath>

#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "window/LMStatsControl.h"
#include "window/WindowNotifications.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
constexpr double kScreenInset = 16;     // kept free around the panel on each side
constexpr double kMovedTolerance = 16;  // a centre further away than this means the user moved the panel

// Ties the observer table to the handler defined in the constructor; both must use the same
// string.
constexpr const char* kUpdateColors = "updateColors";

PreferenceObservations observedPreferences() {
    // The four appearance keys share one selector, since updateColors rereads them all whichever
    // one changed.
    PreferenceObservations observations =
        observedBy(kUpdateColors, {kWindowAlphaKey, kWindowColorKey, kWindowBorderColorKey, kDrawWindowBorderKey});
    observations.push_back({kAnimateWindowResizingKey, "observe_animateWindowResizing:"});
    return observations;
}
}  // namespace

LMWindow::LMWindow(PanelHost& host, Preferences& userDefaults) : _host(host), _userDefaults(userDefaults) {
    _useCoreAnimation = _userDefaults.boolForKey(kAnimateWindowResizingKey);
    _isNonActivating = _userDefaults.boolForKey(kNonActivatingPanelKey);
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });
    defineSelector("observe_animateWindowResizing:",
                   [this](const KeyValueChange& change) { _useCoreAnimation = change.newValue.toBool(); });
}

LMWindow::~LMWindow() {
    NotificationCenter::defaultCenter().removeObserver(this);
    // The table is filled only when awakeFromNib registers it, so a panel that never got that far
    // has nothing to unregister.
    if (_observing) unregisterVaneKeyPathObservers(_observerTable);
}

ObserverTable LMWindow::vaneKeyPathObservers(Preferences& userDefaults) {
    return observerTableFor(Registrar::Panel, userDefaults, observedPreferences());
}

void LMWindow::registerDefaults(Preferences& userDefaults) {
    registerUserDefaultsFromVaneKeyPathObservers(vaneKeyPathObservers(userDefaults));
}

// Y grows upwards here, so the top margin comes from the two maxY values. Content 500 by 400 at
// the origin with a grid 460 by 330 at (20, 30) gives top 40, bottom 30, left 20, right 20.
// Negative gaps become 0, because converting a negative double to an unsigned integer is
// undefined.
PanelMargins LMWindow::measureMargins(const Rect& c, const Rect& g) {
    auto truncated = [](double v) { return v > 0 ? static_cast<std::uint64_t>(v) : std::uint64_t{0}; };
    return {truncated(c.maxY() - g.maxY()), truncated(g.minY() - c.minY()), truncated(g.minX() - c.minX()),
            truncated(c.maxX() - g.maxX())};
}

void LMWindow::awakeFromNib(LMIconView* iconView, PanelMargins margins) {
    _iconView = iconView;
    _movedFrame = Rect();
    _margins = margins;
    // Registers at most once, to match the single unregistration in the destructor.
    if (!_observing) {
        _observerTable = vaneKeyPathObservers(_userDefaults);
        registerVaneKeyPathObservers(_observerTable);
        _observing = true;
    }
    updateColors();
    NotificationCenter::defaultCenter().addObserver(this, kSubviewNeedsResizingNotification,
                                                    [this](const Notification&) { subviewDidResize(); });
    subviewDidResize();
}

void LMWindow::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                      void* context) {
    dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context);
}

std::int64_t LMWindow::groupToOpen(const Preferences& userDefaults) {
    std::int64_t group = userDefaults.integerForKey(kGroupToShowWhenWindowOpensKey);
    // hide stores this value; if it is -1 as well, the result is group 1.
    if (group == -1) group = userDefaults.integerForKey(kGroupShownWhenWindowClosedKey);
    return group == -1 ? 1 : group;
}

// Each caller keeps the number it gets and compares it after its fade. If show takes 5 and hide
// takes 6 while that fade runs, show finds 5 out of date and returns without making the panel key.
std::uint64_t LMWindow::beginTransition() {
    _host.stopAnimations();
    return ++_transition;
}

void LMWindow::show() {
    const std::uint64_t transition = beginTransition();
    if (_iconView) _iconView->setGroupToShow(groupToOpen(_userDefaults));
    bool visible = _host.isVisible();
    // A panel caught partway through fading out keeps its place; only a hidden or practically
    // transparent one is centred again.
    if (!visible || _host.opacity() < 0.01) {
        Rect screen = _host.screenVisibleFrame();
        // The grid was laid out for the screen the panel was last sized on; opening on another,
        // perhaps smaller one, it takes the size that screen allows.
        if (_iconView && !(screen == _screenLaidOutFor)) _iconView->resizeViewForced(false);
        // Comes after the grid's resize, so that the frame being centred already has its new size.
        if (!screen.isEmpty()) _host.setFrame(centerRect(_host.frame(), screen));
    }
    // Only a hidden panel starts from 0; one still on screen fades in from the opacity it had
    // reached.
    if (!visible) _host.setOpacity(0);
    _host.orderFront();
    if (_host.opacity() < 1) _host.animateOpacity(1, kFadeSeconds, Ease::In);
    if (!isCurrentTransition(transition)) return;
    _host.setOpacity(1);
    _host.makeKeyAndMain(!_isNonActivating);
}

void LMWindow::hide() {
    const std::uint64_t transition = beginTransition();
    if (_iconView) _userDefaults.setInteger(kGroupShownWhenWindowClosedKey, _iconView->groupToShow());
    _userDefaults.synchronize();
    if (_host.isVisible() && _host.opacity() > 0) _host.animateOpacity(0, kFadeSeconds, Ease::Out);
    if (!isCurrentTransition(transition)) return;
    _host.orderOut();
    // Restored only once the panel is off screen; done earlier, it would flash back at full
    // opacity.
    _host.setOpacity(1);
    _movedFrame = Rect();
    // The next showing starts afresh: no filter, no selection, no modifier keys held. Only a
    // filter changes every cell's drawing; without one the selection's cell is all that is redrawn.
    if (_iconView) {
        _iconView->cancelFilterSubstringTimer();
        if (_iconView->filterSubstring().empty()) _iconView->reset();
        else _iconView->resignFirstResponder();
        // Files opened with Lumo that no application took are let go with the panel.
        _iconView->endOpenedFilesOffer();
    }
}

void LMWindow::windowDidResignKey() {
    // A hidden panel was reset by hide; redrawing it out of sight would only make the next
    // showing wait for a repaint of every icon before its first frame.
    if (!_iconView || !_host.isVisible()) return;
    _iconView->resignFirstResponder();
}

void LMWindow::gearButtonClicked(Point screenPoint) {
    if (!_menuPresenter || !_gearMenu) return;
    _menuPresenter->popUpMenu(_gearMenu(), screenPoint);
}

void LMWindow::performClose() {
    if (_closeAction) _closeAction();
}

Size LMWindow::maxIconViewSize() const {
    Rect visible = _host.screenVisibleFrame();
    if (visible.isEmpty()) visible = _host.firstScreenVisibleFrame();
    // Remembered even when empty, so that show can tell whether the grid was laid out for another
    // screen.
    _screenLaidOutFor = visible;
    if (visible.isEmpty()) return Size();
    // With a visible width of 1440 and side margins of 20 each, the grid may take 1440 - 32 - 40 =
    // 1368.
    return {visible.width() - kScreenInset - double(_margins.left) - double(_margins.right) - kScreenInset,
            visible.height() - kScreenInset - double(_margins.top) - double(_margins.bottom) - kScreenInset};
}

double LMWindow::minimumWidth() const { return _statsControl ? std::ceil(_statsControl->minimumSuperviewWidth()) : 0; }

Rect LMWindow::frameFittingGridSize(Size grid) const {
    const double needed = std::round(grid.width + double(_margins.left + _margins.right));
    Rect frame(0, 0, std::max(needed, minimumWidth()), std::round(grid.height + double(_margins.top + _margins.bottom)));
    if (!_host.isVisible()) return frame;
    // Centring comes first and clamping second; the other way round, centring could push the frame
    // off screen again.
    frame = centerRect(frame, _host.frame());
    return keepInside(frame, _host.screenVisibleFrame());
}

void LMWindow::placeGrid(double gridWidth, double frameWidth) {
    // Must round exactly as frameFittingGridSize does, or a grid that sets the panel's width would
    // seem to leave room to spare. A grid of 400 with margins of 20 needs 440; in a panel 501 wide
    // the spare 61 splits into 30 on the left and 31 on the right.
    const double needed = std::round(gridWidth + double(_margins.left + _margins.right));
    const double spare = std::max(0.0, frameWidth - needed);
    const double leftShare = std::floor(spare / 2);
    _host.setGridSideMargins(double(_margins.left) + leftShare, double(_margins.right) + spare - leftShare);
}

void LMWindow::subviewDidResize() {
    const Size grid = _iconView ? _iconView->visibleSize() : Size();
    Rect frame = frameFittingGridSize(grid);
    placeGrid(grid.width, frame.width());
    // The overlay stays invisible until it has the new frame, so its drawing never shows against a
    // panel of another size.
    _host.setOverlayOpacity(0);
    NotificationCenter::defaultCenter().post(kWindowWillResizeNotification, this);
    if (_useCoreAnimation) {
        // The grid fades out while the frame starts to change and back in once it has.
        const double seconds = animationResizeTime(frame);
        _host.fadeGrid(0, seconds / 2, Ease::Out);
        _host.animateFrame(frame, seconds, Ease::InOut);
        _host.fadeGrid(1, seconds / 2, Ease::In);
    } else {
        _host.setFrame(frame);
    }
    _host.setOverlayFrame(frame);
    _host.setOverlayOpacity(1);
    NotificationCenter::defaultCenter().post(kWindowDidResizeNotification, this);
}

double LMWindow::animationResizeTime(const Rect& newFrame) const {
    Rect screen = _host.screenFrame();
    double longest = std::max(screen.width(), screen.height());
    // A panel on no screen has nothing to scale the change by: it takes the base time.
    if (!(longest > 0)) return 1.2;
    Rect current = _host.frame();
    double dNew = std::hypot(newFrame.width(), newFrame.height());
    double dOld = std::hypot(current.width(), current.height());
    return 1.2 + 0.2 * std::fabs(dNew - dOld) / longest;
}

void LMWindow::screenParametersDidChange() {
    if (_iconView) _iconView->resizeViewForced(false);
    Rect screen = _host.screenVisibleFrame();
    if (!screen.isEmpty()) _host.animateFrame(centerRect(_host.frame(), screen), kSlideSeconds, Ease::InOut);
}

void LMWindow::slideOnscreen() {
    Rect frame = _host.frame();
    Rect visible = _host.screenVisibleFrame();
    if (containsRect(visible, frame)) return;
    // Kept for slideBack; an empty rectangle means that there is no place to return to, and hide
    // resets it to that.
    _movedFrame = frame;
    _host.animateFrame(keepInside(frame, visible), kSlideSeconds, Ease::InOut);
}

void LMWindow::slideBack() {
    if (_movedFrame == Rect() || _movedFrame == _host.frame()) return;
    _host.animateFrame(_movedFrame, kSlideSeconds, Ease::InOut);
}

bool LMWindow::hasBeenMoved() const {
    Rect frame = _host.frame(), visible = _host.screenVisibleFrame();
    // Either axis is enough: a centre 16 points off still counts as unmoved, 17 does not.
    return std::fabs(frame.midX() - visible.midX()) > kMovedTolerance ||
           std::fabs(frame.midY() - visible.midY()) > kMovedTolerance;
}

void LMWindow::updateColors() {
    _winAlpha = static_cast<float>(numberWithinRange(_userDefaults, kWindowAlphaKey));
    _winColor = _userDefaults.colorForKey(kWindowColorKey, Color::black());
    _borderColor = _userDefaults.colorForKey(kWindowBorderColorKey, Color::white());
    _drawWindowBorder = _userDefaults.boolForKey(kDrawWindowBorderKey);
    // Dark buttons go with a bright background, and also with a nearly transparent one, whatever
    // its colour.
    bool darkImages = _winAlpha < 0.01f || _winColor.brightness() > 0.73;
    _host.setButtonImages(darkImages ? "close_button_black" : "close_button_white",
                          darkImages ? "gear_button_black" : "gear_button_white");
    _host.redrawBackground();
}

bool LMWindow::keyDown(const KeyEvent& event) {
    if (_statsControl && _statsControl->handleKeyDown(event)) return true;
    return _iconView && _iconView->handleKeyDown(event);
}

void LMWindow::keyUp(const KeyEvent& event) {
    // Unlike keyDown, the release reaches the grid even after the bar has seen it, as the bar
    // never claims one.
    if (_statsControl) _statsControl->handleKeyUp(event);
    if (_iconView) _iconView->handleKeyUp(event);
}

}  // namespace lumo
