#pragma once
// The hot spot's logic: the pointer (or a drag) coming into the spot toggles
// the panel, after `cursorHotSpotDelay` unless the panel is up and
// `ignoreCursorHotSpotDelayOnHide` says to hide it at once; leaving before the
// delay has passed toggles nothing. The action fires once per entry. With
// `highlightHotSpots` the spot is painted red while the pointer is in it.

#include <functional>
#include <string>

#include "support/Color.h"
#include "support/Geometry.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"

namespace lumo {

class Canvas;
class LMHotSpotWindow;
class Preferences;

class LMHotSpotView : public ObservingObject {
public:
    explicit LMHotSpotView(Preferences& userDefaults);
    ~LMHotSpotView() override;
    LMHotSpotView(const LMHotSpotView&) = delete;
    LMHotSpotView& operator=(const LMHotSpotView&) = delete;

    // The three settings the view follows (built afresh); the controller registers them.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);

    // The controller: what a toggle does, and whether the panel is up now.
    void setTarget(std::function<void()> action, std::function<bool()> mainWindowIsVisible);
    // The window that shows the view (not owned); null while it has none.
    void setWindow(LMHotSpotWindow* window) { _window = window; }

    void performAction();
    bool mainWindowIsVisible() const;

    // The pointer, or a drag, came in or went out.
    void mouseEntered();
    void mouseExited();

    void showHotSpot();
    void hideHotSpot();
    void drawRect(Canvas& canvas, const Rect& bounds);

    const Color& currentColor() const { return _currentColor; }
    bool displayHotSpots() const { return _displayHotSpots; }
    bool isDelayTimerPending() const { return _delayTimer.isPending(); }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    void defineObserverMethods();
    void delayTimerFire();

    bool _displayHotSpots = false;
    Color _currentColor = Color::clear();
    Preferences& _userDefaults;
    OneShotTimer _delayTimer;
    float _delay = 0;
    bool _ignoreDelayOnClose = true;
    std::function<void()> _action;
    std::function<bool()> _isMainWindowVisible;
    LMHotSpotWindow* _window = nullptr;
    ObserverTable _observerTable;
};

}  // namespace lumo
