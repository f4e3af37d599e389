#include "window/LMIconOverlayView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalog/LMAppManager.h"
#include "grid/GridNotifications.h"
#include "support/NotificationCenter.h"
#include "support/Preferences.h"
#include "support/Unicode.h"

namespace lumo {

namespace {

constexpr const char* kColorKeys[] = {"windowAlpha", "windowColor"};
constexpr const char* kPlacementKeys[] = {"groupOrientation", "tabletMode", "tabletHandedness"};
constexpr double kIconInset = 4;            // the selected icon's rectangle grows by this before the pill is placed
constexpr double kFilterSideRoom = 80;      // the filter string stays this much narrower than the view
constexpr double kFilterBackingInset = 20;  // the filter string's backing reaches this far around it
constexpr double kFilterBackingRadius = 24;
const char* const kEllipsis = "\u2026";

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

// The label may have two lines (the long form): as wide as its widest line, as tall as all of them.
Size measureLines(Canvas& canvas, const std::vector<std::string>& lines, const TextAttributes& attributes) {
    Size total;
    for (const std::string& line : lines) {
        Size size = canvas.measureText(line, attributes);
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
}

LMIconOverlayView::~LMIconOverlayView() { removeFromSuperview(); }

void LMIconOverlayView::awakeFromNib() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kSelectedAppChangedNotification, [this](const Notification& n) { selectedAppDidChange(n); });
    center.addObserver(this, kFilterStringChangedNotification, [this](const Notification& n) { filterStringDidChange(n); });
    for (const char* key : kColorKeys) _userDefaults.addObserver(this, key, kObserveNewAndOld, &_userDefaults);
    for (const char* key : kPlacementKeys) _userDefaults.addObserver(this, key, kObserveNewAndOld, &_userDefaults);
    _observing = true;
    readPlacementKeys();
    updateColors();
}

void LMIconOverlayView::removeFromSuperview() {
    _labelTimer.cancel();
    _filterStringTimer.cancel();
    NotificationCenter::defaultCenter().removeObserver(this);
    if (!_observing) return;
    _observing = false;
    for (const char* key : kColorKeys) _userDefaults.removeObserver(this, key, &_userDefaults);
    for (const char* key : kPlacementKeys) _userDefaults.removeObserver(this, key, &_userDefaults);
}

void LMIconOverlayView::observeValueForKeyPath(const std::string& keyPath, Observable*, const KeyValueChange&, void*) {
    if (keyPath == "windowAlpha" || keyPath == "windowColor") {
        updateColors();
        return;
    }
    readPlacementKeys();
    _host.setNeedsDisplay();
}

void LMIconOverlayView::readPlacementKeys() {
    _groupOrientation = _userDefaults.integerForKey("groupOrientation");
    _tabletMode = _userDefaults.boolForKey("tabletMode");
    _tabletHandedness = _userDefaults.integerForKey("tabletHandedness");
}

void LMIconOverlayView::updateColors() {
    _winAlpha = _userDefaults.floatForKey("windowAlpha");
    if (_winAlpha < 0.01f) {
        _bgColor = Color::black();
        _fgColor = contrastingColor(_bgColor);
    } else {
        _fgColor = _userDefaults.colorForKey("windowColor", Color::black());
        _bgColor = contrastingColor(_fgColor);
    }
    _mediumAttribs.color = _fgColor;
    _keyAttribs.color = _bgColor;
    _host.setNeedsDisplay();
}

// ---- the selection's label ----

void LMIconOverlayView::selectedAppDidChange(const Notification& notification) {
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
    _host.setNeedsDisplay();
}

void LMIconOverlayView::labelTimerFire() {
    cancelLabelTimer();
    _showLongLabel = true;
    if (_selectedApp)
        _longLabel = longLabelText(_selectedApp->path(), _versions ? _versions->versionsOf(_selectedApp->path())
                                                                   : AppVersions{});
    _host.setNeedsDisplay();
}

std::string LMIconOverlayView::labelText() const {
    if (!_selectedApp) return {};
    return _showLongLabel ? _longLabel : _selectedApp->name();
}

std::string LMIconOverlayView::longLabelText(const std::string& path, const AppVersions& versions) {
    std::string text = path;
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) text = path.substr(0, dot);
    const std::string& sv = versions.shortVersion;
    const std::string& bv = versions.buildVersion;
    if (isPresent(sv)) {
        text += "\nVersion: " + sv;
        if (isPresent(bv) && caseInsensitiveCompare(bv, sv) != 0) text += " (" + bv + ")";
    } else if (isPresent(bv)) {
        text += "\nBundle Version: " + bv;
    }
    return text;
}

LMIconOverlayView::Side LMIconOverlayView::chooseSide(Size pill, const Rect& r, const Rect& bounds,
                                                      std::int64_t groupOrientation, bool tabletMode,
                                                      std::int64_t tabletHandedness) {
    std::vector<Side> order;
    if (groupOrientation < 2) order = tabletMode ? std::vector{Side::Above, Side::Below} : std::vector{Side::Below, Side::Above};
    else if (tabletMode && tabletHandedness == 1) order = {Side::Left, Side::Above, Side::Below, Side::Right};
    else order = {Side::Right, Side::Left, Side::Above, Side::Below};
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

void LMIconOverlayView::drawLabel(Canvas& canvas, const Rect& bounds) const {
    const std::vector<std::string> lines = splitLines(labelText());
    const Size text = measureLines(canvas, lines, _mediumAttribs);
    const double lineHeight = lines.empty() ? 0 : text.height / double(lines.size());
    // A pill as tall as the text and one point more, with half a line's height of room at each end.
    const Size pill{text.width + lineHeight, text.height + 1};
    const Rect icon = insetRect(_selectedAppRect, -kIconInset, -kIconInset);
    const Side side = chooseSide(pill, icon, bounds, _groupOrientation, _tabletMode, _tabletHandedness);
    const Rect label = placeLabel(pill, icon, side, bounds);
    canvas.fillCapsule(integralRect(label), _bgColor.withAlpha(0.8));
    const Rect textRect = integralRect(insetRect(label, lineHeight / 2, 0));
    double top = textRect.maxY();
    for (const std::string& line : lines) {
        top -= lineHeight;
        canvas.drawText(line, {textRect.minX(), top}, _mediumAttribs);
    }
}

// ---- the filter string ----

void LMIconOverlayView::filterStringDidChange(const Notification& notification) {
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
    _host.setNeedsDisplay();
}

void LMIconOverlayView::filterStringTimerFire() {
    cancelFilterStringTimer();
    startFilterStringAnimation();
}

void LMIconOverlayView::startFilterStringAnimation() {
    _fading = true;
    _host.startFadeOut(kFilterFadeSeconds, [this] { filterStringAnimationDidEnd(); });
}

void LMIconOverlayView::filterStringAnimationDidEnd() {
    _fading = false;
    _host.stopFadeOut();
    _host.setNeedsDisplay();
}

bool LMIconOverlayView::drawsFilterString() const {
    return (_filterStringTimer.isPending() || _fading) && !_filterString.empty();
}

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

void LMIconOverlayView::drawFilterString(Canvas& canvas, const Rect& bounds) const {
    const std::string shown = shortenFromFront(_filterString, bounds.width() - kFilterSideRoom,
                                               [&](const std::string& s) { return canvas.measureText(s, _keyAttribs); });
    const Size size = canvas.measureText(shown, _keyAttribs);
    const Rect text((bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height);
    canvas.fillRoundedRect(integralRect(insetRect(text, -kFilterBackingInset, -kFilterBackingInset)), kFilterBackingRadius,
                           _bgColor.withAlpha(0.25));
    canvas.drawText(shown, integralRect(text).origin, _keyAttribs);
}

void LMIconOverlayView::drawRect(Canvas& canvas) const {
    const Size size = _host.boundsSize();
    const Rect bounds(0, 0, size.width, size.height);
    if (_selectedApp) drawLabel(canvas, bounds);
    if (drawsFilterString()) drawFilterString(canvas, bounds);
}

}  // namespace lumo
