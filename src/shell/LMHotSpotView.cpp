#include "shell/LMHotSpotView.h"

#include "shell/HotSpotWindow.h"
#include "support/Canvas.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
constexpr const char* kObservedKeys[] = {kHighlightHotSpotsKey, kCursorHotSpotDelayKey, kIgnoreCursorHotSpotDelayOnHideKey};
}  // namespace

LMHotSpotView::LMHotSpotView(Preferences& userDefaults)
    : _displayHotSpots(userDefaults.boolForKey(kHighlightHotSpotsKey)),
      _userDefaults(userDefaults),
      _delay(userDefaults.floatForKey(kCursorHotSpotDelayKey)),
      _ignoreDelayOnClose(userDefaults.boolForKey(kIgnoreCursorHotSpotDelayOnHideKey)) {
    for (const char* key : kObservedKeys) _userDefaults.addObserver(this, key, kObserveNew, this);
}

LMHotSpotView::~LMHotSpotView() {
    for (const char* key : kObservedKeys) _userDefaults.removeObserver(this, key, this);
}

void LMHotSpotView::setTarget(std::function<void()> action, std::function<bool()> mainWindowIsVisible) {
    _action = std::move(action);
    _isMainWindowVisible = std::move(mainWindowIsVisible);
}

void LMHotSpotView::performAction() {
    if (_action) _action();
}

bool LMHotSpotView::mainWindowIsVisible() const { return _isMainWindowVisible && _isMainWindowVisible(); }

void LMHotSpotView::mouseEntered() {
    _delayTimer.cancel();
    if (_action && mainWindowIsVisible() && _ignoreDelayOnClose) {
        performAction();
    } else if (_delay > 0) {
        _delayTimer.start(_delay, [this] { delayTimerFire(); });
    } else {
        performAction();
    }
    showHotSpot();
}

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

void LMHotSpotView::hideHotSpot() {
    if (!_displayHotSpots) return;
    _currentColor = Color::clear();
    if (_window) _window->setNeedsDisplay(false);
}

void LMHotSpotView::drawRect(Canvas& canvas, const Rect& bounds) {
    if (_displayHotSpots) canvas.fillRect(bounds, _currentColor);
}

void LMHotSpotView::observeValueForKeyPath(const std::string& keyPath, Observable*, const KeyValueChange& change,
                                           void*) {
    if (keyPath == kHighlightHotSpotsKey) {
        // Turned off while red: clear the spot first, or it would stay painted.
        hideHotSpot();
        _displayHotSpots = change.newValue.toBool();
    }
    else if (keyPath == kCursorHotSpotDelayKey) _delay = static_cast<float>(change.newValue.toReal());
    else if (keyPath == kIgnoreCursorHotSpotDelayOnHideKey) _ignoreDelayOnClose = change.newValue.toBool();
}

}  // namespace lumo
