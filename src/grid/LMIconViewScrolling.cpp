// The scroll wheel: vertical movement steps a one-letter filter through the
// alphabet, horizontal swipes switch to the next or previous group.

#include <cmath>

#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

// Both limits are strict: an accumulator must pass them, so a vertical total of exactly 1.0 or a
// horizontal one of exactly 10.0 does nothing yet.
constexpr double kNegligibleDelta = 0.0001;
constexpr float kVerticalStep = 1.0f;
constexpr float kHorizontalSwitch = 10.0f;
// A longer pause between two horizontal events ends a gesture.
constexpr double kGesturePause = 0.15;

// False when either value is zero, so an accumulator just reset accepts movement in both
// directions.
bool oppositeSigns(double delta, float accumulator) {
    return (delta > 0 && accumulator < 0) || (delta < 0 && accumulator > 0);
}

}  // namespace

// Each event goes to one axis, the one with the larger movement; a tie counts as vertical. With
// one letter in the filter and its timer running, horizontal events are dropped while vertical
// ones still step the letter.
void LMIconView::scrollWheel(const ScrollEvent& event) {
    const double dx = event.deltaX, dy = event.deltaY;
    if (std::fabs(dx) < kNegligibleDelta && std::fabs(dy) < kNegligibleDelta) return;
    const std::size_t length = filterLength();
    const bool horizontal = std::fabs(dx) > std::fabs(dy);
    if (length >= 2) {
        _scrollAccumulatorX = _scrollAccumulatorY = 0;
        // A word being typed is not wiped out by a stray scroll.
        if (isFilterSubstringTimerRunning()) return;
        _filterSubstring.clear();
    } else if (length == 1 && horizontal && isFilterSubstringTimerRunning()) {
        _scrollAccumulatorX = 0;
        return;
    }
    if (horizontal) scrollHorizontally(event);
    else scrollVertically(event);
}

void LMIconView::scrollVertically(const ScrollEvent& event) {
    const double dy = event.deltaY;
    if (dy == 0) return;
    // An event that turns back only clears the total; its own delta is not counted.
    if (oppositeSigns(dy, _scrollAccumulatorY)) {
        _scrollAccumulatorY = 0;
        return;
    }
    _scrollAccumulatorY += static_cast<float>(dy);
    int step = 0;
    if (_scrollAccumulatorY > kVerticalStep) step = 1;
    else if (_scrollAccumulatorY < -kVerticalStep) step = -1;
    else return;
    // The excess is dropped: deltas 0.6 and 0.6 make 1.2, one step, and the next starts from 0. A
    // single delta of 5 is also one step.
    _scrollAccumulatorY = 0;
    const int direction = _userDefaults.boolForKey(kReverseScrollWheelKey) ? -step : step;
    const std::size_t length = filterLength();
    if (length < 2) {
        if (length == 0) {
            // Starting from no filter, direction 1 walks z, y, x and direction -1 walks a, b, c.
            // Stepping past either end clears the filter, so the next step enters again at the
            // opposite end.
            _filterSubstring.assign(1, direction > 0 ? 'z' : 'a');
        } else {
            const int letter = static_cast<unsigned char>(_filterSubstring[0]) - direction;
            if (letter >= 'a' && letter <= 'z') _filterSubstring.assign(1, static_cast<char>(letter));
            else _filterSubstring.clear();
        }
        // The letter stays until something else changes it; the next key starts afresh.
        cancelFilterSubstringTimer();
        _host->setNeedsDisplay();
    }
    sendFilterSubstringNotification();
}

void LMIconView::scrollHorizontally(const ScrollEvent& event) {
    HorizontalScrollState& gesture = HorizontalScrollState::shared();
    const double interval = event.timestamp - gesture.lastTimestamp;
    // Stored before any return, so ignored events also count when the next pause is measured.
    gesture.lastTimestamp = event.timestamp;
    // The average is above zero only once a gesture has had a second event, so a pause after a
    // lone first event does not restart here. The event that opens a gesture is counted, but its
    // delta is not.
    if (interval > kGesturePause && gesture.averageInterval > 0) {
        gesture.eventCount = 1;
        _scrollAccumulatorX = 0;
        gesture.averageInterval = 0;
        gesture.fired = false;
        return;
    }
    const std::uint64_t previousCount = gesture.eventCount;
    gesture.eventCount = previousCount + 1;
    if (previousCount == 0) {
        _scrollAccumulatorX = 0;
        gesture.averageInterval = 0;
        gesture.fired = false;
        return;
    }
    // One gesture switches one group at most; the rest of a long swipe is ignored until a pause
    // ends it.
    if (gesture.fired) return;
    const double k = static_cast<double>(previousCount);
    gesture.averageInterval = (interval + gesture.averageInterval * k) / (k + 1);
    const double dx = event.deltaX;
    if (dx == 0 || oppositeSigns(dx, _scrollAccumulatorX)) {
        _scrollAccumulatorX = 0;
        // A count of zero makes the next event open a new gesture, so that event's delta is left
        // out as well.
        gesture.eventCount = 0;
        return;
    }
    _scrollAccumulatorX += static_cast<float>(dx);
    const char* switchTo = nullptr;
    if (_scrollAccumulatorX > kHorizontalSwitch) switchTo = kSelectNextIconGroupNotification;
    else if (_scrollAccumulatorX < -kHorizontalSwitch) switchTo = kSelectPrevIconGroupNotification;
    if (!switchTo) return;
    _scrollAccumulatorX = 0;
    gesture.fired = true;
    NotificationCenter::defaultCenter().post(switchTo, this);
}

}  // namespace lumo
