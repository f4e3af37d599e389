#pragma once
// The panel's body: a rounded, translucent rectangle in the window colour, with
// an optional border, redrawn whenever the appearance preferences change.

#include <functional>
#include <string>

#include "support/Canvas.h"
#include "support/Color.h"
#include "support/ObservingObject.h"

namespace lumo {

class Preferences;

class LMBkgndView : public ObservingObject {
public:
    static constexpr double kCornerRadius = 29;

    // `redraw` asks the widget to repaint; the view observes the appearance keys until destroyed.
    LMBkgndView(Preferences& userDefaults, std::function<void()> redraw);
    ~LMBkgndView() override;
    LMBkgndView(const LMBkgndView&) = delete;
    LMBkgndView& operator=(const LMBkgndView&) = delete;

    // The appearance keys the body follows (built afresh); it registers no default.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);

    void updateColors();
    void drawRect(Canvas& canvas, const Rect& bounds, const Rect& dirty) const;
    // Whether the desktop blends the panel with what lies below. Where it does not, a
    // translucent body would come out black, so it is drawn in its colour, opaque.
    void setBlended(bool blended);
    bool isBlended() const { return _blended; }

    float winAlpha() const { return _winAlpha; }
    const Color& winColor() const { return _winColor; }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    Preferences& _userDefaults;
    std::function<void()> _redraw;
    ObserverTable _observerTable;
    float _winAlpha = 0.85f;
    Color _winColor = Color::black();
    Color _borderColor = Color::white();
    bool _drawWindowBorder = false;
    float _borderWidth = 2.0f;
    bool _blended = true;
};

}  // namespace lumo
