/*
 * Turns pointer entries into calls of the action, at once or through a one-shot timer, and keeps
 * the colour the spot is painted in. An entry starts or bypasses the timer and an exit cancels it;
 * both then update the colour. The settings are read in the constructor and kept current by
 * observers, so a change applies from the next entry without rebuilding the view. Until setTarget
 * has been called, entries change the colour but run nothing.
 */
#include "shell/LMHotSpotView.h"

#include "shell/HotSpotWindow.h"
#include "support/Canvas.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
const PreferenceObservations kObservedPreferences = {
    {kHighlightHotSpotsKey, "observe_highlightHotSpots:"},
    {kCursorHotSpotDelayKey, "observe_cursorHotSpotDelay:"},
    {kIgnoreCursorHotSpotDelayOnHideKey, "observe_ignoreCursorHotSpotDelayOnHide:"},
};
}  // namespace

LMHotSpotView::LMHotSpotView(Preferences& userDefaults)
    : _displayHotSpots(userDefaults.boolForKey(kHighlightHotSpotsKey)),
      _userDefaults(userDefaults),
      _delay(userDefaults.floatForKey(kCursorHotSpotDelayKey)),
      _ignoreDelayOnClose(userDefaults.boolForKey(kIgnoreCursorHotSpotDelayOnHideKey)),
      _observerTable(vaneKeyPathObservers(userDefaults)) {
    // The handlers are defined before the registration, so a change always finds its selector.
    defineObserverMethods();
    registerVaneKeyPathObservers(_observerTable);
}

// The observers write to members of this object, so they are unregistered before those members go.
LMHotSpotView::~LMHotSpotView() { unregisterVaneKeyPathObservers(_observerTable); }

ObserverTable LMHotSpotView::vaneKeyPathObservers(Preferences& userDefaults) {
    return observerTableFor(userDefaults, kObservedPreferences);
}

void LMHotSpotView::defineObserverMethods() {
    defineSelector("observe_highlightHotSpots:", [this](const KeyValueChange& change) {
        // Turned off while red: clear the spot first, or it would stay painted.
        hideHotSpot();
        // This has to follow hideHotSpot, which does nothing once the flag is false.
        _displayHotSpots = change.newValue.toBool();
    });
    defineSelector("observe_cursorHotSpotDelay:",
                   [this](const KeyValueChange& change) { _delay = static_cast<float>(change.newValue.toReal()); });
    defineSelector("observe_ignoreCursorHotSpotDelayOnHide:",
                   [this](const KeyValueChange& change) { _ignoreDelayOnClose = change.newValue.toBool(); });
}

void LMHotSpotView::setTarget(std::function<void()> action, std::function<bool()> mainWindowIsVisible) {
    _action = std::move(action);
    _isMainWindowVisible = std::move(mainWindowIsVisible);
}

void LMHotSpotView::performAction() {
    if (_action) _action();
}

// Without a callback the panel counts as hidden, so the entry follows the delay.
bool LMHotSpotView::mainWindowIsVisible() const { return _isMainWindowVisible && _isMainWindowVisible(); }

void LMHotSpotView::mouseEntered() {
    // Drops a wait left from an earlier entry, so two entries without an exit between them cannot
    // both fire.
    _delayTimer.cancel();
    // With a _delay of 0.5, an entry while the panel is up and the ignore setting is on acts at
    // once; with the panel hidden it waits 0.5. A _delay of 0 or less acts at once in either case.
    if (_action && mainWindowIsVisible() && _ignoreDelayOnClose) {
        performAction();
    } else if (_delay > 0) {
        _delayTimer.start(_delay, [this] { delayTimerFire(); });
    } else {
        performAction();
    }
    showHotSpot();
}

// Cancelling here is what makes a brief pass through the spot harmless.
void LMHotSpotView::mouseExited() {
    _delayTimer.cancel();
    hideHotSpot();
}

void LMHotSpotView::delayTimerFire() {
    _delayTimer.cancel();
    performAction();
}

void LMHotSpotView::showHotSpot() {
    if (!_displayHotSpots) return;
    _currentColor = Color::red_();
    if (_window) _window->setNeedsDisplay(true);
}

// With highlighting off, neither the colour nor the window is touched.
void LMHotSpotView::hideHotSpot() {
    if (!_displayHotSpots) return;
    _currentColor = Color::clear();
    if (_window) _window->setNeedsDisplay(false);
}

void LMHotSpotView::drawRect(Canvas& canvas, const Rect& bounds) {
    if (_displayHotSpots) canvas.fillRect(bounds, _currentColor);
}

void LMHotSpotView::observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                           const KeyValueChange& change, void* context) {
    dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context);
}

}  // namespace lumo
