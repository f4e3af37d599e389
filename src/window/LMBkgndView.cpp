#include "window/LMBkgndView.h"

#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
constexpr const char* kUpdateColors = "updateColors";

const PreferenceObservations kObservedPreferences =
    observedBy(kUpdateColors, {kWindowAlphaKey, kWindowColorKey, kWindowBorderColorKey, kDrawWindowBorderKey});
}  // namespace

LMBkgndView::LMBkgndView(Preferences& userDefaults, std::function<void()> redraw)
    : _userDefaults(userDefaults), _redraw(std::move(redraw)), _observerTable(vaneKeyPathObservers(userDefaults)) {
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });
    registerVaneKeyPathObservers(_observerTable);
    updateColors();
}

LMBkgndView::~LMBkgndView() { unregisterVaneKeyPathObservers(_observerTable); }

ObserverTable LMBkgndView::vaneKeyPathObservers(Preferences& userDefaults) {
    return observerTableFor(userDefaults, kObservedPreferences);
}

void LMBkgndView::observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                         void* context) {
    dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context);
}

void LMBkgndView::updateColors() {
    _winAlpha = static_cast<float>(numberWithinRange(_userDefaults, kWindowAlphaKey));
    _winColor = _userDefaults.colorForKey(kWindowColorKey, Color::black());
    _borderColor = _userDefaults.colorForKey(kWindowBorderColorKey, Color::white());
    _drawWindowBorder = _userDefaults.boolForKey(kDrawWindowBorderKey);
    if (_redraw) _redraw();
}

void LMBkgndView::setBlended(bool blended) {
    if (blended == _blended) return;
    _blended = blended;
    if (_redraw) _redraw();
}

void LMBkgndView::drawRect(Canvas& canvas, const Rect& bounds, const Rect& dirty) const {
    const double alpha = _blended ? _winAlpha : 1.0;
    // A key or a selection redraws a part well inside the body, where it is one plain
    // colour: filling that part gives the pixels the rounded body and its border clipped
    // to it give, for far less than clipping them.
    const double edge = 1 + (_drawWindowBorder ? _borderWidth : 0);
    if (isIntegral(dirty) && liesInsideRoundedRect(bounds, kCornerRadius, edge, dirty)) {
        canvas.fillRect(dirty, _winColor.withAlpha(alpha));
        return;
    }
    canvas.save();
    canvas.clipToRect(dirty);
    Path body = Path().addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    canvas.fillPath(body, _winColor.withAlpha(alpha));
    if (_drawWindowBorder) {
        // Stroked on the edge and clipped to the body, so the inner half stays visible.
        canvas.clipToPath(body);
        canvas.strokePath(body, _borderColor.withAlpha(alpha), 2.0 * _borderWidth);
    }
    canvas.restore();
}

}  // namespace lumo
