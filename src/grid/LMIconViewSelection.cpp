// The selection under the pointer, the group shown, the modifier keys and the
// command keys.

#include "grid/DropStack.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

// ---- selection ----

void LMIconView::redrawRectOrNothing(const std::vector<Rect>& rects, std::uint64_t index) {
    // An index kept from an earlier layout may lie past the end of the present rectangles; it is
    // then skipped.
    if (index != kNotFound && index < rects.size()) _host->setNeedsDisplayInRect(rects[index]);
}

// Posts even when no application is selected, with empty user info, so that observers also learn
// that a selection ended.
void LMIconView::postSelectedAppChanged() {
    const LMAppRef app = appAtCoords(_selectedCoords);
    Value userInfo;
    if (app) {
        // The overlay covers the part on screen: it gets the icon's place there.
        const Rect cell = rectOfApp(app.get()), shown = visibleRect();
        const Rect onScreen(cell.minX() - shown.minX(), cell.minY() - shown.minY(), cell.width(), cell.height());
        userInfo = Value::dictionary({{kAppKey, app->path()}, {kRectKey, valueWithRect(onScreen)}});
    }
    NotificationCenter::defaultCenter().post(kSelectedAppChangedNotification, this, userInfo);
}

// Cell, bunch, spacer and margin are compared separately, so moving between two cells of one bunch
// redraws the cells but not the bunch. Observers hear of a new application only when the row or
// column changes.
void LMIconView::selectCoords(const Coords& place) {
    if (place == _selectedCoords) {
        _oldSelectedCoords = _selectedCoords;
        return;
    }
    const Coords old = _oldSelectedCoords = _selectedCoords;
    // Must be set before the notification below, because postSelectedAppChanged looks the
    // application up from _selectedCoords.
    _selectedCoords = place;
    if (old.row != place.row || old.col != place.col) {
        _host->setNeedsDisplayInRect(rectOfCoords(old));
        _host->setNeedsDisplayInRect(rectOfCoords(place));
        postSelectedAppChanged();
    }
    if (old.bunch != place.bunch) {
        redrawRectOrNothing(_bunchRects, old.bunch);
        redrawRectOrNothing(_bunchRects, place.bunch);
    }
    if (old.spacer != place.spacer) {
        redrawRectOrNothing(_bunchSpacingRects, old.spacer);
        redrawRectOrNothing(_bunchSpacingRects, place.spacer);
    }
    if (old.margin != place.margin) {
        redrawRectOrNothing(_marginRects, old.margin);
        redrawRectOrNothing(_marginRects, place.margin);
    }
}

void LMIconView::myMouseMoved(const MouseEvent& event) {
    selectCoords(coordsOfPoint(_host->convertFromWindow(event.locationInWindow)));
}

void LMIconView::mouseExited() { selectCoords(Coords::empty()); }

// Depends on the modifiers, the drag state and the group shown, so it has to run after these are
// up to date.
void LMIconView::updateCursor() {
    const bool removing = _modifiers.shift && !_dragDropInProgress && _groupShown != AppGroup::Running;
    _host->setCursor(removing ? GridCursor::DisappearingItem : GridCursor::Arrow);
}

// ---- groups ----

std::int64_t LMIconView::groupToShowConsideringModifiers(std::int64_t group) const {
    // Option widens Included to Total and keeps its flat or bunched form. A flat orientation then
    // replaces bunched groups with their flat forms: Included with Option held becomes Total, then
    // TotalFlat. Other groups, such as Running, pass through unchanged.
    if (_modifiers.option) {
        if (group == AppGroup::Included) group = AppGroup::Total;
        else if (group == AppGroup::IncludedFlat) group = AppGroup::TotalFlat;
    }
    if (_groupOrientation == GroupOrientation::Flat) {
        switch (group) {
            case AppGroup::Included: return AppGroup::IncludedFlat;
            case AppGroup::Total: return AppGroup::TotalFlat;
            case AppGroup::Excluded: return AppGroup::ExcludedFlat;
            case AppGroup::Favorites: return AppGroup::FavoritesFlat;
            default: break;
        }
    }
    return group;
}

// The request is resolved before it is compared, so one that leads to the group already shown
// changes nothing and is not stored.
void LMIconView::setGroupToShow(std::int64_t group) {
    if (groupToShowConsideringModifiers(group) == _groupShown) return;
    _groupToShow = group;
    // Keeps the group as requested, not its flat or widened form, so orientation and Option are
    // applied afresh at each layout.
    _userDefaults.setInteger(kGroupShownWhenWindowClosedKey, group);
    // Comes before the layout: the selection is cleared while the old rectangles still hold, and
    // the modifiers are cleared, so an Option key still held does not widen the new group.
    reset();
    sendFilterSubstringNotification();
    resizeViewForced(false);
}

bool LMIconView::isBunchedGroupShown() const {
    return _groupShown == AppGroup::Included || _groupShown == AppGroup::Excluded || _groupShown == AppGroup::Total ||
           _groupShown == AppGroup::Favorites;
}

// Returns the view to a state with no selection, modifiers or filter. Callers redraw or lay out
// afterwards themselves.
void LMIconView::reset() {
    draggingReset();
    resetModifiers();
    resetFilterSubstring();
    selectCoords(Coords::empty());
    _dragStartCoords = Coords::empty();
    _showIconSpectrums = false;
}

bool LMIconView::resignFirstResponder() {
    reset();
    _host->setNeedsDisplay();
    return true;
}

// ---- modifier keys ----

void LMIconView::readModifierKeysFromEvent(std::optional<std::uint64_t> eventModifierFlags) {
    // Flags of zero mean that no modifier is down and are used as given; only a missing value
    // falls back to the host's current event.
    const std::uint64_t flags = eventModifierFlags ? *eventModifierFlags : _host->currentEventModifierFlags();
    _modifiers = ModifierKeys::fromEventFlags(flags);
}

void LMIconView::readHardwareKeyModifiers() {
    _modifiers = ModifierKeys::fromHardware(_host->hardwareKeyModifiers(), _modifiers.function);
}

void LMIconView::storeModifierKeys() {
    _oldModifiers = _modifiers;
}

// Leaves _oldModifiers alone; the next modifierKeysChanged copies the cleared set there, so a key
// held through a reset then counts as newly pressed.
void LMIconView::resetModifiers() {
    _modifiers = ModifierKeys{};
}

void LMIconView::modifierKeysChanged(const Notification* notification) {
    if (!_host->isPanelKeyWindow()) return;
    // The old set must be saved before the new one is read, since every decision below compares
    // the two.
    storeModifierKeys();
    std::uint64_t flags = 0;
    if (notification && modifierFlagsFromEventValue(notification->userInfo[kEventKey], flags))
        readModifierKeysFromEvent(flags);
    else
        readHardwareKeyModifiers();
    // Tests the group requested, not the one shown: while Option is held Total is on screen, and
    // its release must still bring Included back.
    const bool includedRequested = _groupToShow == AppGroup::Included || _groupToShow == AppGroup::IncludedFlat;
    bool relayout = _modifiers.option != _oldModifiers.option && includedRequested;
    bool redraw = false;
    if (_dragDropInProgress || offersOpenedFiles()) {
        // Ctrl widens the applications that may take the files to all that can open them.
        if (_modifiers.command != _oldModifiers.command) {
            rebuildDroppableApps(DropStack::sharedDropStack().topObjectAsURL());
            redraw = true;
        }
    } else {
        redraw = _modifiers.function != _oldModifiers.function && _groupToShow != AppGroup::Running;
        // Releasing Shift after Shift-clicks lays out the group they changed.
        if (!_modifiers.shift && _oldModifiers.shift) relayout = true;
    }
    // A new layout already asks for a redraw, so the plain redraw is needed only without one.
    if (relayout) resizeViewForced(false);
    else if (redraw) _host->setNeedsDisplay();
    // Last, because the layout above may have changed the group that the cursor depends on.
    updateCursor();
}

// ---- command keys ----

// Command-equals and Command-minus: one band more or less across the bunches.
bool LMIconView::changeRowOrColumnCount(int delta) {
    if (!isBunchedGroupShown()) return false;
    // A reference, so the steps below change the layout's own count of cells across the bands. It
    // stops at one on the way down.
    std::uint64_t& count = _groupOrientation == GroupOrientation::RowBands ? _colCount : _rowCount;
    if (delta > 0) ++count;
    else if (count >= 2) --count;
    // The zero marks the count to be derived from the bunches. With bunches of 10 and 3
    // applications, going from 4 rows to 5 turns 3 + 1 columns into 2 + 1. The choice lasts until
    // calcRowColCount next runs, which works out both counts anew.
    if (_groupOrientation == GroupOrientation::RowBands) forceRowColCountForRows(0, _colCount);
    else forceRowColCountForRows(_rowCount, 0);
    return true;
}

// Returns whether the key was taken. Escape cancels only without Command, the other keys work only
// with it, and input of more or less than one character is left alone.
bool LMIconView::performKeyEquivalent(const KeyEvent& event) {
    if (event.charactersIgnoringModifiers.size() != 1) return false;
    const char32_t key = event.charactersIgnoringModifiers[0];
    const bool command = (event.modifierFlags & ModifierFlag::Command) != 0;
    if (key == KeyCharacter::Escape && !command) return handleCancelOperation();
    if (!command) return false;
    switch (key) {
        case U'.': return handleCancelOperation();
        case U'=': return changeRowOrColumnCount(+1);
        case U'-': return changeRowOrColumnCount(-1);
        case U'`':
            // Spectrums exist only for groups sorted by colour; the key is taken either way.
            if (_userDefaults.integerForKey(kGroupContentsSortOrderKey) == 2) {
                _showIconSpectrums = !_showIconSpectrums;
                _host->setNeedsDisplay();
            }
            return true;
        default: return false;
    }
}

}  // namespace lumo
