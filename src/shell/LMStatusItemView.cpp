/*
 * Draws the tray item and sorts presses on it into a click, which runs the action, and a hold,
 * which opens the menu. The menu timer decides between them: a press starts it, and a release
 * while it is still pending is a click. _shouldHiliteMenu is both the highlight and the record of
 * whether the pointer was last inside. Progress and dark mode notifications change the images, and
 * each state change asks the StatusItem for a redraw.
 */
#include "shell/LMStatusItemView.h"

#include "catalog/CatalogNotifications.h"
#include "grid/IconGridPainter.h"
#include "shell/ShellNotifications.h"
#include "shell/StatusItem.h"
#include "shell/StatusItemImages.h"
#include "support/Canvas.h"
#include "support/NotificationCenter.h"

namespace lumo {

namespace {

// The device-dependent bits of an event's flags say which of two keys was
// held; the rules only ask which modifier.
constexpr std::uint64_t kDeviceDependentBits = 0xFFFF;

// True only if this modifier is held alone. Control with any low bits set matches Control, but
// Control with Shift matches neither, so such a press is treated as a plain one.
bool onlyModifier(const MouseEvent& event, std::uint64_t flag) {
    return (event.modifierFlags & ~kDeviceDependentBits) == flag;
}

}  // namespace

LMStatusItemView::LMStatusItemView(StatusItem* statusItem, DarkTest isDark)
    : _image(statusItemImageNamed(kStatusItemBlackImage)),
      _altImage(statusItemImageNamed(kStatusItemWhiteImage)),
      _isDark(std::move(isDark)),
      _statusItem(statusItem) {
    // Uses the member, since the parameter of the same purpose has been moved from by now.
    _darkModeOn = _isDark && _isDark();
    if (_image && _statusItem) _statusItem->setLength(_image->size().width + kLengthPadding);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kShowProgressStepNotification, [this](const Notification& n) {
        showProgressStep(n.userInfo["step"].toInteger(), n.userInfo["count"].toInteger());
    });
    center.addObserver(this, kDarkModeChangedNotification, [this](const Notification&) { darkModeChanged(); });
}

LMStatusItemView::~LMStatusItemView() { NotificationCenter::defaultCenter().removeObserver(this); }

// An empty menu is ignored, and the one set before stays in use.
void LMStatusItemView::setMenu(const Menu& menu) {
    if (!menu.empty()) _menu = menu;
}

void LMStatusItemView::performAction() {
    if (_action) _action();
}

// ---- clicks ----

void LMStatusItemView::mouseDown(const MouseEvent& event) {
    if (onlyModifier(event, ModifierFlag::Control)) {
        popUpMenu();
        return;
    }
    if (onlyModifier(event, ModifierFlag::Shift) || onlyModifier(event, ModifierFlag::Command) ||
        onlyModifier(event, ModifierFlag::Option)) {
        // No timer is started, so releasing the button without having left the item finds nothing
        // pending and runs no action.
        setHighlighted(true);
        if (_statusItem) _statusItem->beep();
        return;
    }
    setHighlighted(true);
    startMenuTimer();
}

void LMStatusItemView::mouseDragged(const MouseEvent& event) {
    const bool inside = pointInFrame(event);
    // Only crossing the edge matters. Leaving stops the timer, and coming back starts the full
    // kMenuDelay again; movement that stays on one side changes nothing.
    if (inside == _shouldHiliteMenu) return;
    if (inside) startMenuTimer();
    else _menuTimer.cancel();
    setHighlighted(inside);
}

// A release before kMenuDelay has passed, with the pointer still on the item, is a click. The
// highlight is taken off first, so it goes in every case.
void LMStatusItemView::mouseUp(const MouseEvent& event) {
    setHighlighted(false, true);
    if (!_menuTimer.isPending()) return;  // the menu has opened: the press is spent
    _menuTimer.cancel();
    if (pointInFrame(event)) performAction();
}

void LMStatusItemView::rightMouseDown(const MouseEvent&) { popUpMenu(); }

void LMStatusItemView::startMenuTimer() { _menuTimer.start(kMenuDelay, [this] { openMenu(); }); }

void LMStatusItemView::openMenu() {
    // With the timer no longer pending, mouseUp cannot take the coming release for a click.
    _menuTimer.cancel();
    // Clears the highlight of the press first; popUpMenu sets it again only if there is a menu to
    // show, so an empty one does not leave the item lit.
    resetMenu();
    popUpMenu();
}

void LMStatusItemView::resetMenu() { setHighlighted(false); }

void LMStatusItemView::popUpMenu() {
    if (!_statusItem || _menu.empty()) return;
    // A menu action may remove the item and this view with it (the tray item turned
    // off): nothing of the view is touched after the menu unless it is still there.
    menuWillOpen();
    // Expires together with the view's _alive, which tells after the call whether the view still
    // exists.
    std::weak_ptr<bool> alive = _alive;
    // A copy on the stack, because _menu would be destroyed with the view while the menu is still
    // in use.
    const Menu menu = _menu;
    _statusItem->popUpStatusItemMenu(menu);
    if (!alive.expired()) menuDidClose();
}

void LMStatusItemView::menuWillOpen() { setHighlighted(true); }

void LMStatusItemView::menuDidClose() { resetMenu(); }

// ---- drags of files from elsewhere ----

void LMStatusItemView::draggingEntered() {
    setHighlighted(true, true);
    // Without a drag action the drag does what a click does.
    if (_dragAction) _dragAction();
    else performAction();
}

void LMStatusItemView::draggingExited() { resetMenu(); }

// ---- drawing ----

ImageRef LMStatusItemView::currentIcon() const {
    // Once a progress image is set it replaces the icon, and only dark mode chooses its variant;
    // the highlight then shows in the background alone.
    if (_progressImage) return _darkModeOn ? _altProgressImage : _progressImage;
    // The white image serves for both the highlight and the dark bar, so highlighting in dark mode
    // does not change the icon.
    return (_shouldHiliteMenu || _darkModeOn) ? _altImage : _image;
}

void LMStatusItemView::drawRect(Canvas& canvas) {
    if (!_statusItem) return;
    const Size size = _statusItem->viewSize();
    const Rect bounds{0, 0, size.width, size.height};
    _statusItem->drawStatusBarBackground(canvas, bounds, _shouldHiliteMenu, _darkModeOn);
    ImageRef icon = currentIcon();
    if (!icon) return;
    const Rect place = centerRect({{0, 0}, icon->size()}, bounds, true);
    canvas.drawImage(*icon, place, 1.0);
}

// ---- notifications ----

void LMStatusItemView::showProgressStep(std::int64_t step, std::int64_t count) {
    const auto step32 = static_cast<std::int32_t>(step);
    const auto count32 = static_cast<std::int32_t>(count);
    // Both variants are made at each step, so a switch of dark mode during progress needs only a
    // redraw.
    _progressImage = lumo::progressImage(step32, count32, Color::black());
    _altProgressImage = lumo::progressImage(step32, count32, Color::white());
    if (_statusItem) _statusItem->setNeedsDisplay(true);
}

void LMStatusItemView::darkModeChanged() {
    // The notification carries no value that is used here, so the appearance is asked for again.
    _darkModeOn = _isDark && _isDark();
    if (_statusItem) _statusItem->setNeedsDisplay(false);
}

// ---- helpers ----

void LMStatusItemView::setHighlighted(bool on, bool now) {
    // The state is changed before the redraw is requested, so an immediate redraw already shows
    // it.
    _shouldHiliteMenu = on;
    if (_statusItem) _statusItem->setNeedsDisplay(now);
}

bool LMStatusItemView::pointInFrame(const MouseEvent& event) const {
    if (!_statusItem) return false;
    const Size size = _statusItem->viewSize();
    const Point p = event.locationInWindow;
    // The far edges are outside: in an item 24 wide, x = 0 is in and x = 24 is not. Without an
    // item no point is inside, so a release then runs no action.
    return p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
}

}  // namespace lumo
