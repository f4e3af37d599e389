/*
 * Lays out and paints two things over a grid of icons: a pill naming the selected application, and
 * a filter string in large letters. Notifications and timers change the state, and refresh then
 * asks the host to repaint the places where the old and new content lie; drawRect works the layout
 * out again with the canvas's own measuring. awakeFromNib subscribes to the notifications and
 * preferences, and removeFromSuperview undoes that, from the destructor too. The y axis grows
 * upwards in the geometry here.
 */
#include "window/LMIconOverlayView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalog/LMAppManager.h"
#include "grid/GridArrangement.h"
#include "grid/GridNotifications.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "support/Unicode.h"

namespace lumo {

namespace {

constexpr const char* kUpdateColors = "updateColors";
constexpr const char* kUpdatePlacement = "updatePlacement";

// Two selectors, because a colour key only needs a recolour, while a placement key must be read
// again and can move the pill.
PreferenceObservations observedPreferences() {
    PreferenceObservations observations = observedBy(kUpdateColors, {kWindowAlphaKey, kWindowColorKey});
    const PreferenceObservations placement =
        observedBy(kUpdatePlacement, {kGroupOrientationKey, kTabletModeKey, kTabletHandednessKey});
    observations.insert(observations.end(), placement.begin(), placement.end());
    return observations;
}
constexpr double kIconInset = 4;            // the selected icon's rectangle grows by this before the pill is placed
constexpr double kFilterSideRoom = 80;      // the filter string stays this much narrower than the view
constexpr double kFilterBackingInset = 20;  // the filter string's backing reaches this far around it
constexpr double kFilterBackingRadius = 24;
const char* const kEllipsis = "\u2026";

// Empty lines are kept, so the result has at least one entry: an empty text gives one empty line,
// and "a\n" gives "a" and an empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

constexpr double kLabelEdge = 1;   // antialiasing beyond the pill
constexpr double kFilterEdge = 4;  // the letters' shadow beyond the backing

// The label may have two lines (the long form): as wide as its widest line, as tall as all of them.
template <typename Measure>
Size measureLines(const Measure& measure, const std::vector<std::string>& lines, const TextAttributes& attributes) {
    Size total;
    for (const std::string& line : lines) {
        Size size = measure(line, attributes);
        total.width = std::max(total.width, size.width);
        total.height += size.height;
    }
    return total;
}

bool isPresent(const std::string& value) { return !value.empty(); }

double roomOn(LMIconOverlayView::Side side, const Rect& r, const Rect& b) {
    using Side = LMIconOverlayView::Side;
    switch (side) {
        case Side::Above: return b.maxY() - r.maxY();
        case Side::Below: return r.minY() - b.minY();
        case Side::Left: return r.minX() - b.minX();
        case Side::Right: return b.maxX() - r.maxX();
    }
    return 0;
}

}  // namespace

LMIconOverlayView::LMIconOverlayView(LMAppManager* appManager, ApplicationVersions* versions, OverlayHost& host,
                                     Preferences& userDefaults)
    : _appManager(appManager), _versions(versions), _host(host), _userDefaults(userDefaults) {
    _fgColor = contrastingColor(_bgColor);
    _mediumAttribs.pointSize = kLabelPointSize;
    _mediumAttribs.color = _fgColor;
    _keyAttribs.pointSize = kFilterPointSize;
    _keyAttribs.color = _bgColor;
    _keyAttribs.shadowColor = Color::black();
    _keyAttribs.shadowBlur = 3;
    _keyAttribs.shadowOffset = {0, -2};
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });
    defineSelector(kUpdatePlacement, [this](const KeyValueChange&) {
        readPlacementKeys();
        refresh();
    });
}

ObserverTable LMIconOverlayView::vaneKeyPathObservers(Preferences& userDefaults) {
    return observerTableFor(userDefaults, observedPreferences());
}

// The timer and notification callbacks capture this, so they must end with the object even if its
// owner never called removeFromSuperview.
LMIconOverlayView::~LMIconOverlayView() { removeFromSuperview(); }

void LMIconOverlayView::awakeFromNib() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kSelectedAppChangedNotification, [this](const Notification& n) { selectedAppDidChange(n); });
    center.addObserver(this, kFilterStringChangedNotification, [this](const Notification& n) { filterStringDidChange(n); });
    // The flag keeps a repeated call from registering the preference observers twice and tells
    // removeFromSuperview whether there are any to take away.
    if (!_observing) {
        _observerTable = vaneKeyPathObservers(_userDefaults);
        registerVaneKeyPathObservers(_observerTable);
        _observing = true;
    }
    readPlacementKeys();
    updateColors();
}

void LMIconOverlayView::removeFromSuperview() {
    _labelTimer.cancel();
    _filterStringTimer.cancel();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (!_observing) return;
    _observing = false;
    unregisterVaneKeyPathObservers(_observerTable);
}

void LMIconOverlayView::observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                               const KeyValueChange& change, void* context) {
    dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context);
}

void LMIconOverlayView::readPlacementKeys() {
    _groupOrientation = _userDefaults.integerForKey(kGroupOrientationKey);
    _tabletMode = _userDefaults.boolForKey(kTabletModeKey);
    _tabletHandedness = _userDefaults.integerForKey(kTabletHandednessKey);
}

void LMIconOverlayView::updateColors() {
    _winAlpha = static_cast<float>(numberWithinRange(_userDefaults, kWindowAlphaKey));
    // Below 0.01 the window counts as transparent and its colour is left aside for a black pill.
    // Otherwise the text takes the window colour and the pill the contrasting one, so the label is
    // the window's reverse.
    if (_winAlpha < 0.01f) {
        _bgColor = Color::black();
        _fgColor = contrastingColor(_bgColor);
    } else {
        _fgColor = _userDefaults.colorForKey(kWindowColorKey, Color::black());
        _bgColor = contrastingColor(_fgColor);
    }
    _mediumAttribs.color = _fgColor;
    _keyAttribs.color = _bgColor;
    _host.setNeedsDisplay();
}

// ---- the selection's label ----

void LMIconOverlayView::selectedAppDidChange(const Notification& notification) {
    // The old long text and the old timer belong to the previous selection; a timer left running
    // would show the long label early for the new one.
    _showLongLabel = false;
    _longLabel.clear();
    cancelLabelTimer();
    const Value& info = notification.userInfo;
    if (info.isDictionary()) {
        const std::string path = info[kAppKey].asString();
        _selectedApp = _appManager && !path.empty() ? _appManager->appForPath(path) : nullptr;
        _selectedAppRect = rectFromValue(info[kRectKey]);
        _labelTimer.start(kLongLabelDelay, [this] { labelTimerFire(); });
    } else {
        _selectedApp = nullptr;
        _selectedAppRect = Rect();
    }
    refresh();
}

void LMIconOverlayView::labelTimerFire() {
    cancelLabelTimer();
    _showLongLabel = true;
    if (_selectedApp)
        _longLabel = longLabelText(_selectedApp->path(), _versions ? _versions->versionsOf(_selectedApp->path())
                                                                   : AppVersions{});
    refresh();
}

std::string LMIconOverlayView::labelText() const {
    if (!_selectedApp) return {};
    return _showLongLabel ? _longLabel : _selectedApp->name();
}

std::string LMIconOverlayView::longLabelText(const std::string& path, const AppVersions& versions) {
    std::string text = path;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // Only a dot after the first character of the file name starts an extension. "/opt/calc.app"
    // becomes "/opt/calc", but "/opt/.tool" and "/usr/my.apps/tool" stay whole, the latter because
    // its last dot lies before the last slash.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) text = path.substr(0, dot);
    const std::string& sv = versions.shortVersion;
    const std::string& bv = versions.buildVersion;
    if (isPresent(sv)) {
        text += "\nVersion: " + sv;
        // The build is added only when it differs, letter case aside: "2.1" with build "2107"
        // gives "Version: 2.1 (2107)", with build "2.1" just "Version: 2.1".
        if (isPresent(bv) && caseInsensitiveCompare(bv, sv) != 0) text += " (" + bv + ")";
    } else if (isPresent(bv)) {
        text += "\nBundle Version: " + bv;
    }
    return text;
}

LMIconOverlayView::Side LMIconOverlayView::chooseSide(Size pill, const Rect& r, const Rect& bounds,
                                                      std::int64_t groupOrientation, bool tabletMode,
                                                      std::int64_t tabletHandedness) {
    // The sides stand in order of preference, and the first with enough room wins. Orientations
    // stored below ColumnBands try just above and below, with tablet mode deciding which comes
    // first; the others try all four.
    std::vector<Side> order;
    if (groupOrientation < storedValue(GroupOrientation::ColumnBands)) order = tabletMode ? std::vector{Side::Above, Side::Below} : std::vector{Side::Below, Side::Above};
    else if (tabletMode && tabletHandedness == 1) order = {Side::Left, Side::Above, Side::Below, Side::Right};
    else order = {Side::Right, Side::Left, Side::Above, Side::Below};
    // The last side is the fallback and is not measured. With the order Below, Above, 10 points
    // below the icon, 20 above and a pill 33 high, Below fails and Above is returned although it
    // is too tight as well; placeLabel then tries to move the pill inwards.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const bool vertical = order[i] == Side::Above || order[i] == Side::Below;
        if (roomOn(order[i], r, bounds) >= (vertical ? pill.height : pill.width)) return order[i];
    }
    return order.back();
}

Rect LMIconOverlayView::placeLabel(Size pill, const Rect& r, Side side, const Rect& bounds) {
    Rect label(0, 0, pill.width, pill.height);
    switch (side) {
        case Side::Above: label.origin = {r.midX() - pill.width / 2, r.maxY()}; break;
        case Side::Below: label.origin = {r.midX() - pill.width / 2, r.minY() - pill.height}; break;
        case Side::Left: label.origin = {r.minX() - pill.width, r.midY() - pill.height / 2}; break;
        case Side::Right: label.origin = {r.maxX(), r.midY() - pill.height / 2}; break;
    }
    const Rect kept = keepInside(label, bounds, false);
    return kept == Rect() ? label : kept;
}

Rect LMIconOverlayView::bounds() const {
    const Size size = _host.boundsSize();
    return Rect(0, 0, size.width, size.height);
}

// labelArea passes the host's measure and drawLabel the canvas's. Both have to go through this one
// layout, or the repainted area would not match the pill that is drawn.
LMIconOverlayView::LabelLayout LMIconOverlayView::layoutLabel(const Measure& measure) const {
    LabelLayout layout;
    layout.lines = splitLines(labelText());
    const Rect b = bounds();
    Size text = measureLines(measure, layout.lines, _mediumAttribs);
    layout.lineHeight = layout.lines.empty() ? 0 : text.height / double(layout.lines.size());
    // A long label wider than the overlay loses the middle of its path, never its start or
    // its file name; the name alone is short enough to stand whole.
    if (_showLongLabel && !layout.lines.empty() && text.width + layout.lineHeight > b.width()) {
        layout.lines.front() = shortenInTheMiddle(layout.lines.front(), b.width() - layout.lineHeight,
                                                  [&](const std::string& s) { return measure(s, _mediumAttribs); });
        text = measureLines(measure, layout.lines, _mediumAttribs);
    }
    // A pill as tall as the text and one point more, with half a line's height of room at each end.
    const Size pill{text.width + layout.lineHeight, text.height + 1};
    const Point grid = _host.gridOrigin();
    const Rect inOverlay(_selectedAppRect.minX() + grid.x, _selectedAppRect.minY() + grid.y, _selectedAppRect.width(),
                         _selectedAppRect.height());
    const Rect icon = insetRect(inOverlay, -kIconInset, -kIconInset);
    const Side side = chooseSide(pill, icon, b, _groupOrientation, _tabletMode, _tabletHandedness);
    layout.pill = placeLabel(pill, icon, side, b);
    return layout;
}

void LMIconOverlayView::drawLabel(Canvas& canvas) const {
    const LabelLayout layout = layoutLabel([&](const std::string& s, const TextAttributes& a) { return canvas.measureText(s, a); });
    canvas.fillCapsule(integralRect(layout.pill), _bgColor.withAlpha(0.8));
    const Rect textRect = integralRect(insetRect(layout.pill, layout.lineHeight / 2, 0));
    // drawText is given the lower edge of a line, so top drops by one line height before each line
    // is drawn, the path or name first.
    double top = textRect.maxY();
    for (const std::string& line : layout.lines) {
        top -= layout.lineHeight;
        canvas.drawText(line, {textRect.minX(), top}, _mediumAttribs);
    }
}

Rect LMIconOverlayView::labelArea() {
    if (!_selectedApp) return Rect();
    const LabelLayout layout = layoutLabel([this](const std::string& s, const TextAttributes& a) { return _host.measureText(s, a); });
    return insetRect(integralRect(layout.pill), -kLabelEdge, -kLabelEdge);
}

Rect LMIconOverlayView::filterArea() {
    if (!drawsFilterString()) return Rect();
    const FilterLayout layout = layoutFilter([this](const std::string& s, const TextAttributes& a) { return _host.measureText(s, a); });
    return insetRect(layout.backing, -kFilterEdge, -kFilterEdge);
}

// Has to run after the state has changed: the new areas come from the current state, while the
// remembered ones still tell where the last content lies. Both are repainted, so a pill that moves
// leaves no trace, and only the new areas are kept for the next call.
void LMIconOverlayView::refresh() {
    const Rect label = labelArea(), filter = filterArea();
    for (const Rect& r : {_shownLabelArea, label, _shownFilterArea, filter})
        if (!r.isEmpty()) _host.setNeedsDisplayInRect(r);
    _shownLabelArea = label;
    _shownFilterArea = filter;
}

// ---- the filter string ----

void LMIconOverlayView::filterStringDidChange(const Notification& notification) {
    // Cancelled first, so that the old string's timer cannot start a fade on the new one.
    cancelFilterStringTimer();
    if (_fading) {
        // The new string must show at once, not faded or hidden by the old fade's end.
        _fading = false;
        _host.stopFadeOut();
    }
    const Value& info = notification.userInfo;
    if (info.isDictionary()) {
        _filterString = info[kFilterStringKey].asString();
        const double interval = double(float(info[kResetIntervalKey].toReal()));
        _filterStringTimer.start(interval, [this] { filterStringTimerFire(); });
    } else {
        _filterString.clear();
    }
    refresh();
}

void LMIconOverlayView::filterStringTimerFire() {
    cancelFilterStringTimer();
    startFilterStringAnimation();
}

void LMIconOverlayView::startFilterStringAnimation() {
    // Set before the host starts: the timer is no longer pending, so this flag alone keeps the
    // string drawn while it fades.
    _fading = true;
    _host.startFadeOut(kFilterFadeSeconds, unionRect(_shownLabelArea, _shownFilterArea),
                       [this] { filterStringAnimationDidEnd(); });
}

void LMIconOverlayView::filterStringAnimationDidEnd() {
    // Cleared before refresh, which then finds an empty filter area and has the string's last
    // place repainted without it. _filterString itself keeps its text.
    _fading = false;
    _host.stopFadeOut();
    refresh();
}

bool LMIconOverlayView::drawsFilterString() const {
    return (_filterStringTimer.isPending() || _fading) && !_filterString.empty();
}

// Whole code points are removed, not bytes, so a multi-byte UTF-8 character is not split. If each
// character were 1 wide, "abcdef" in a width of 4 would give "…def". When not even one character
// fits beside it, the ellipsis alone is returned, however wide it is.
std::string LMIconOverlayView::shortenFromFront(const std::string& text, double maxWidth, const TextMeasurer& measure) {
    if (measure(text).width <= maxWidth) return text;
    std::u32string rest = toCodePoints(text);
    if (!rest.empty()) rest.erase(0, 1);
    std::string shortened = kEllipsis + fromCodePoints(rest);
    while (!rest.empty() && measure(shortened).width > maxWidth) {
        rest.erase(0, 1);
        shortened = kEllipsis + fromCodePoints(rest);
    }
    return shortened;
}

std::string LMIconOverlayView::shortenInTheMiddle(const std::string& path, double maxWidth, const TextMeasurer& measure) {
    if (measure(path).width <= maxWidth) return path;
    std::u32string text = toCodePoints(path);
    // This is a byte offset into the UTF-8 path, while text is indexed by code points; the next
    // step converts it by counting the code points before the slash.
    const std::size_t slash = path.rfind('/');
    // The file name stays whole; the cut starts right after the first folder's name.
    const std::size_t nameStart = slash == std::string::npos ? text.size() : toCodePoints(path.substr(0, slash)).size();
    // The search starts at 1 to pass a leading slash. In "/opt/tools/calc" nameStart is 10, the
    // index of the last slash, firstFolderEnd is 4 and cut is 5, so the head is "/opt/" and the
    // tail "tools/calc".
    const std::size_t firstFolderEnd = std::min(nameStart, std::u32string_view(text).find(U'/', 1));
    const std::size_t cut = firstFolderEnd < nameStart ? firstFolderEnd + 1 : firstFolderEnd;
    // The tail can shrink to the last slash and the name, here "/calc", which gives "/opt/…/calc".
    // After that the head shrinks down to one character, so "/…/calc" is the shortest result,
    // returned even if still wider than maxWidth. A path without a slash has an empty tail and
    // loses its end instead.
    std::u32string head = text.substr(0, cut), tail = text.substr(cut);
    auto joined = [&] { return fromCodePoints(head) + kEllipsis + fromCodePoints(tail); };
    // Drop the folders after the start first, then, when even that is too wide, the start's end.
    while (tail.size() > text.size() - nameStart && measure(joined()).width > maxWidth) tail.erase(0, 1);
    while (head.size() > 1 && measure(joined()).width > maxWidth) head.pop_back();
    return joined();
}

LMIconOverlayView::FilterLayout LMIconOverlayView::layoutFilter(const Measure& measure) const {
    FilterLayout layout;
    const Rect b = bounds();
    // In a view 800 wide the string gets at most 720. The backing adds 20 at each end, which
    // leaves 20 free on both sides.
    layout.shown = shortenFromFront(_filterString, b.width() - kFilterSideRoom,
                                    [&](const std::string& s) { return measure(s, _keyAttribs); });
    const Size size = measure(layout.shown, _keyAttribs);
    layout.text = Rect((b.width() - size.width) / 2, (b.height() - size.height) / 2, size.width, size.height);
    layout.backing = integralRect(insetRect(layout.text, -kFilterBackingInset, -kFilterBackingInset));
    return layout;
}

void LMIconOverlayView::drawFilterString(Canvas& canvas) const {
    const FilterLayout layout = layoutFilter([&](const std::string& s, const TextAttributes& a) { return canvas.measureText(s, a); });
    canvas.fillRoundedRect(layout.backing, kFilterBackingRadius, _bgColor.withAlpha(0.25));
    canvas.drawText(layout.shown, integralRect(layout.text).origin, _keyAttribs);
}

void LMIconOverlayView::drawRect(Canvas& canvas) const {
    // The filter string is painted after the label and so covers it where they overlap.
    if (_selectedApp) drawLabel(canvas);
    if (drawsFilterString()) drawFilterString(canvas);
}

}  // namespace lumo
