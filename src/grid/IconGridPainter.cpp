// The painter's life: observation, the appearance settings, the scanning display
// and the redraw requests. The drawing itself is in IconGridPainterDrawing.cpp.

#include "grid/IconGridPainter.h"

#include "catalog/CatalogNotifications.h"
#include "grid/DirtyPieces.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

// This name links the observed settings to the handler that the constructor defines, so both
// places must use the same constant.
constexpr const char* kUpdateColors = "updateColors";

// The appearance settings; updateColors reads them all.
const PreferenceObservations kObservedPreferences =
    observedBy(kUpdateColors, {kWindowAlphaKey, kWindowColorKey, kExcludedIconAlphaKey, kDrawFilledIconHighlightKey,
                               kDrawStrokedIconHighlightKey, kIconHighlightColorKey});

// Below this the panel's body is transparent and its text falls back to black.
constexpr float kTransparentWindowAlpha = 0.01f;

}  // namespace

// The handler is defined before the observers are registered, so a change reported from then on
// finds it. The closing updateColors replaces the members' initial values with the stored settings
// and asks for a first redraw.
IconGridPainter::IconGridPainter(const LMIconView& view, IconViewHost& host)
    : _view(view), _host(host), _userDefaults(view.userDefaults()) {
    _smallAttribs.pointSize = kSmallFontSize;
    _smallAttribs.color = _textColor;
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kAppIconChangedNotification, [this](const Notification& n) { updateAppIcon(n); });
    center.addObserver(this, kShowProgressStepNotification, [this](const Notification& n) { showProgressStep(n); });
    // The table is kept because dispatching and the destructor's unregistering both need the one
    // that was registered.
    _observerTable = vaneKeyPathObservers(_userDefaults);
    registerVaneKeyPathObservers(_observerTable);
    updateColors();
}

// The notification handlers and the selector capture `this`, so both kinds of observation have to
// end before the members go.
IconGridPainter::~IconGridPainter() {
    unregisterVaneKeyPathObservers(_observerTable);
    NotificationCenter::defaultCenter().removeObserver(this);
}

ObserverTable IconGridPainter::vaneKeyPathObservers(Preferences& store) {
    return observerTableFor(store, kObservedPreferences);
}

void IconGridPainter::observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                             const KeyValueChange& change, void* context) {
    dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context);
}

Color IconGridPainter::readColor(const std::string& key, const Color& fallback) const {
    return _userDefaults.colorForKey(key, fallback);
}

// Reads all the settings again whichever one changed. The text colour depends on the window's
// opacity and colour, so those two must be read first.
void IconGridPainter::updateColors() {
    const Preferences& defaults = _userDefaults;
    _excludedOpacity = static_cast<float>(numberWithinRange(defaults, kExcludedIconAlphaKey));
    _drawFilledIconHighlight = defaults.boolForKey(kDrawFilledIconHighlightKey);
    _drawStrokedIconHighlight = defaults.boolForKey(kDrawStrokedIconHighlightKey);
    _iconHighlightColor = readColor(kIconHighlightColorKey, Color::red_());
    _winAlpha = static_cast<float>(numberWithinRange(defaults, kWindowAlphaKey));
    _winColor = readColor(kWindowColorKey, Color::black());
    // An opacity of 0.005 is below the 0.01 limit and gives black text whatever the window colour;
    // at 0.5 the text contrasts with that colour.
    _textColor = _winAlpha < kTransparentWindowAlpha ? Color::black() : contrastingColor(_winColor);
    // The text attributes hold their own copy of the colour, which would stay at the old one
    // without this line.
    _smallAttribs.color = _textColor;
    _host.setNeedsDisplay();
}

// A count below 1 ends the scanning display and clears both texts. Otherwise step 5 with count 120
// gives "Scanning 5 of 120".
void IconGridPainter::showProgressStep(const Notification& notification) {
    const std::int64_t count = notification.userInfo["count"].toInteger();
    if (count < 1) {
        _isBusyScanning = false;
        _scanningStep.reset();
        _scanningLabel.reset();
    } else {
        const std::int64_t step = notification.userInfo["step"].toInteger();
        _isBusyScanning = true;
        _scanningStep = "Scanning " + std::to_string(step) + " of " + std::to_string(count);
        const Value& label = notification.userInfo["label"];
        // A step without a string label clears the previous one, so an old label never stands
        // beside a newer step.
        if (label.isString()) _scanningLabel = label.asString();
        else _scanningLabel.reset();
    }
    _host.setNeedsDisplay();
}

// Accepts null, and asks for nothing when the view gives no rectangle for the application, so only
// a cell that is shown gets redrawn.
void IconGridPainter::setNeedsDisplayForApp(const LMApp* app) const {
    if (!app) return;
    const Rect rect = _view.rectOfApp(app);
    if (rect != Rect()) _host.setNeedsDisplayInRect(rect);
}

void IconGridPainter::updateAppIcon(const Notification& notification) const {
    // The cast is unchecked: whoever posts kAppIconChangedNotification must pass the LMApp itself,
    // or null, as the object.
    setNeedsDisplayForApp(static_cast<const LMApp*>(notification.object));
}

// ---- the rules of one cell ----

GridCellRules IconGridPainter::cellRules() const { return GridCellRules(_view, _drag, _mouseButtonHeld); }

bool IconGridPainter::isOpaqueRow(std::uint64_t row, std::uint64_t col) const {
    // The validity test comes first and short-circuits, so the cell rules are not asked about a
    // cell outside the grid; the next two methods rely on the same order.
    return !_view.isValidRow(row, col) || cellRules().isOpaque(row, col);
}

bool IconGridPainter::isHighlightedRow(std::uint64_t row, std::uint64_t col) const {
    return _view.isValidRow(row, col) && cellRules().isHighlighted(row, col);
}

bool IconGridPainter::isDecoratedRow(std::uint64_t row, std::uint64_t col) const {
    return _view.isValidRow(row, col) && cellRules().isDecorated(row, col);
}

bool IconGridPainter::needsToDrawRect(const Rect& cellRect, const Rect& dirtyRect,
                                      const std::vector<Rect>& rectsBeingDrawn) {
    return DirtyPieces(dirtyRect, rectsBeingDrawn).meets(cellRect);
}

}  // namespace lumo
