/*
 * Keeps a row of five capsule buttons, each with a count of applications, in step with the group
 * an icon grid shows. A click, a Tab key, a notification or a drag resting on a button picks a
 * group and passes it to the grid; a change that starts in the grid only marks the matching
 * button. Changes to the catalog's lists renew the counts and lay the bar out again, with shorter
 * labels when space is short. Drawing and hit testing both use the rectangles of the latest
 * layout. awakeFromNib has to run first, since until then frameDidChange does nothing.
 */
#include "window/LMStatsControl.h"

#include <algorithm>
#include <cmath>

#include "catalog/LMAppManager.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceTable.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {

struct ButtonSpec {
    std::int64_t group;
    const char* listKey;  // the catalog list whose changes change the count
    const char* word;     // the long label's word; its first letter is the short and tiny form
    bool tabbable;
};

// The order matters: countOfList switches on the same index and kFavoritesIndex points at the
// fourth row, so both must change with it.
constexpr ButtonSpec kButtonSpecs[LMStatsControl::kButtonCount] = {
    {AppGroup::Total, kAllAppsKey, "Total", false},
    {AppGroup::Included, kIncludedAppsKey, "Included", true},
    {AppGroup::Excluded, kExcludedAppsKey, "Excluded", false},
    {AppGroup::Favorites, kUserAppsKey, "Favorite", true},
    {AppGroup::Running, kRunningAppsKey, "Running", true},
};
constexpr std::size_t kFavoritesIndex = 3;
constexpr const char* kUpdateColors = "updateColors";

// The panel registers these; the bar only follows them.
const PreferenceObservations kObservedPreferences = observedBy(kUpdateColors, {kWindowAlphaKey, kWindowColorKey});

}  // namespace

LMStatsControl::LMStatsControl(LMAppManager* appManager, LMIconView* iconView, StatsControlHost& host,
                               Preferences& userDefaults)
    : _appManager(appManager), _iconView(iconView), _host(host), _userDefaults(userDefaults) {
    _fgAttribs.pointSize = kLabelPointSize;
    _fgAttribs.color = Color::white();
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        _buttons[i].group = kButtonSpecs[i].group;
        _buttons[i].tabbable = kButtonSpecs[i].tabbable;
        setCountForButtonAtIndex(0, i);
        _buttons[i].label = _buttons[i].longLabel;
    }
    defineSelector(kUpdateColors, [this](const KeyValueChange&) { updateColors(); });
}

LMStatsControl::~LMStatsControl() { removeFromSuperview(); }

ObserverTable LMStatsControl::vaneKeyPathObservers(Preferences& userDefaults) {
    return observerTableFor(Registrar::GroupBar, userDefaults, kObservedPreferences);
}

void LMStatsControl::registerDefaults(Preferences& userDefaults) {
    registerUserDefaultsFromVaneKeyPathObservers(vaneKeyPathObservers(userDefaults));
}

// Folds a group number onto one that has a button. Numbers from 0 are looked up in kFolded, whose
// order is that of the AppGroup numbers; a number past the table counts as Excluded, and a
// negative one is returned as it is.
std::int64_t LMStatsControl::groupForGroup(std::int64_t group) {
    static constexpr std::int64_t kFolded[AppGroup::Count] = {
        AppGroup::Running,  AppGroup::Included, AppGroup::Included,  AppGroup::Excluded,  AppGroup::Excluded,
        AppGroup::Total,    AppGroup::Total,    AppGroup::Excluded,  AppGroup::Favorites, AppGroup::Favorites};
    if (group < 0) return group;
    return group < AppGroup::Count ? kFolded[group] : AppGroup::Excluded;
}

void LMStatsControl::awakeFromNib() {
    Rect frame = _host.frame();
    // Measured once, before frameDidChange changes the width, since a narrowed bar would give too
    // large a margin. A superview 600 wide and a bar ending at 580 give 20.
    _rightMargin = std::int64_t(_host.superviewWidth() - frame.maxX());
    _observerTable = vaneKeyPathObservers(_userDefaults);
    registerVaneKeyPathObservers(_observerTable);
    if (_appManager)
        for (const ButtonSpec& spec : kButtonSpecs) _appManager->addObserver(this, spec.listKey, kObserveNewAndOld, nullptr);
    if (_iconView) _iconView->addObserver(this, kGroupShownKey, kObserveNewAndOld, nullptr);
    // Must be set before frameDidChange below, which returns at once while the flag is false.
    _observing = true;
    for (std::size_t i = 0; i < kButtonCount; ++i) updateCount(i);
    updateColors();
    frameDidChange();
    if (_iconView) selectButtonForGroup(_iconView->groupShown());
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, kSelectNextIconGroupNotification, [this](const Notification&) { selectNextButton(); });
    center.addObserver(this, kSelectPrevIconGroupNotification, [this](const Notification&) { selectPreviousButton(); });
}

void LMStatsControl::removeFromSuperview() {
    cancelDragTimer();
    NotificationCenter::defaultCenter().removeObserver(this);
    // The observers exist only after awakeFromNib. A second call, such as the destructor's after
    // an explicit one, stops here instead of removing them twice.
    if (!_observing) return;
    _observing = false;
    unregisterVaneKeyPathObservers(_observerTable);
    if (_appManager)
        for (const ButtonSpec& spec : kButtonSpecs) _appManager->removeObserver(this, spec.listKey, nullptr);
    if (_iconView) _iconView->removeObserver(this, kGroupShownKey, nullptr);
}

void LMStatsControl::observeValueForKeyPath(const std::string& keyPath, Observable* object,
                                            const KeyValueChange& change, void* context) {
    if (dispatchFromVaneKeyPathObservers(_observerTable, keyPath, object, change, context)) return;
    if (object == _iconView && keyPath == kGroupShownKey) {
        selectButtonForGroup(_iconView->groupShown());
    } else if (object == _appManager) {
        for (std::size_t i = 0; i < kButtonCount; ++i)
            if (keyPath == kButtonSpecs[i].listKey) updateCount(i);
        frameDidChange();
        _host.setNeedsDisplay();
    }
}

std::int64_t LMStatsControl::countOfList(std::size_t index) const {
    switch (index) {
        case 0: return std::int64_t(_appManager->allApps1D().size());
        case 1: return std::int64_t(_appManager->includedApps1D().size());
        case 2: return std::int64_t(_appManager->excludedApps1D().size());
        case 3: return std::int64_t(_appManager->userApps1D().size());
        // Drawn on the first frame: that must not wait for the desktop to match its windows.
        default: return std::int64_t(_appManager->runningAppsKnownSoFar().size());
    }
}

void LMStatsControl::updateCount(std::size_t index) {
    if (_appManager) setCountForButtonAtIndex(countOfList(index), index);
}

// Builds all three forms so the layout can choose by width: 12 favorites give "12 Favorite", "12
// F" and "F". The drawn label stays as it was until setLabelForm copies one of them, so a layout
// has to follow a new count.
void LMStatsControl::setCountForButtonAtIndex(std::int64_t count, std::size_t index) {
    if (index >= kButtonCount) return;
    Button& button = _buttons[index];
    const std::string word = kButtonSpecs[index].word;
    const std::string number = std::to_string(count);
    button.longLabel = number + " " + word;
    button.shortLabel = number + " " + word.substr(0, 1);
    button.tinyLabel = word.substr(0, 1);
    if (index == kFavoritesIndex) button.tabbable = count > 0;
}

// ---- selection ----

void LMStatsControl::clearTempStates() {
    for (Button& button : _buttons) button.tempState = None;
}

// An index of kButtonCount fits no button and so clears the selection; selectButtonForGroup relies
// on that when no button has the group.
void LMStatsControl::selectOnly(std::size_t index) {
    for (std::size_t i = 0; i < kButtonCount; ++i) _buttons[i].state = i == index ? 1 : 0;
}

void LMStatsControl::selectButtonForGroup(std::int64_t group) {
    const std::int64_t folded = groupForGroup(group);
    std::size_t match = kButtonCount;
    for (std::size_t i = 0; i < kButtonCount; ++i)
        if (_buttons[i].group == folded) match = i;
    selectOnly(match);
    clearTempStates();
    _host.setNeedsDisplay();
}

// Clamping makes -1 select the first button and 9 the last. The grid is told last, so if its
// change comes back through observeValueForKeyPath the button is already marked.
void LMStatsControl::selectButtonAtIndex(std::int64_t index) {
    const std::size_t clamped = std::size_t(std::clamp<std::int64_t>(index, 0, kButtonCount - 1));
    selectOnly(clamped);
    clearTempStates();
    _host.setNeedsDisplay();
    showGroupInGrid(_buttons[clamped].group);
}

void LMStatsControl::showGroupInGrid(std::int64_t group) {
    if (_iconView) _iconView->setGroupToShow(group);
}

std::int64_t LMStatsControl::indexOfSelectedButton() const {
    for (std::size_t i = 0; i < kButtonCount; ++i)
        if (_buttons[i].state == 1) return std::int64_t(i);
    return -1;
}

std::int64_t LMStatsControl::groupForSelectedButton() const {
    const std::int64_t index = indexOfSelectedButton();
    return index < 0 ? -1 : _buttons[std::size_t(index)].group;
}

void LMStatsControl::selectNextButton() {
    std::int64_t i = indexOfSelectedButton();
    // Included and Running are always tabbable, so the search ends within one round.
    for (std::size_t tries = 0; tries < kButtonCount; ++tries) {
        // With no selection i is -1 and the search begins at button 0. From Included (1) without
        // favorites it passes 2 and 3 and stops at Running (4); from there it wraps to 0, which is
        // not tabbable, and stops at 1.
        i = i >= std::int64_t(kButtonCount) - 1 ? 0 : i + 1;
        if (_buttons[std::size_t(i)].tabbable) break;
    }
    selectButtonAtIndex(i);
}

void LMStatsControl::selectPreviousButton() {
    std::int64_t i = indexOfSelectedButton();
    for (std::size_t tries = 0; tries < kButtonCount; ++tries) {
        i = i < 1 ? std::int64_t(kButtonCount) - 1 : i - 1;
        if (_buttons[std::size_t(i)].tabbable) break;
    }
    selectButtonAtIndex(i);
}

bool LMStatsControl::handleKeyDown(const KeyEvent& event) {
    // A held key moves the selection once, because its repeats are refused; the false result tells
    // the caller that the event was not used.
    if (event.isARepeat || event.charactersIgnoringModifiers.size() != 1) return false;
    const char32_t c = event.charactersIgnoringModifiers[0];
    if (c == KeyCharacter::Tab) selectNextButton();
    else if (c == KeyCharacter::BackTab) selectPreviousButton();
    else return false;
    return true;
}

// ---- layout ----

std::int64_t LMStatsControl::calcButtonsTotalWidth() {
    const double barHeight = _host.frame().height();
    const double h = barHeight - 2;
    // x is where the next label starts, and its capsule reaches h / 2 beyond it at both ends. In a
    // bar 22 high h is 20: the first label starts at 11 and its capsule at 1. If that label is 50
    // wide, the capsule ends at 71 and the next begins at 72, with its label at 82.
    double x = h / 2 + 1;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        Button& button = _buttons[i];
        if (i > 0) x += h + 1;
        const Size label = _host.measureText(button.label, _fgAttribs);
        // Centred in the bar's height: a label box starting at the bar's bottom edge puts the
        // letters of a Linux font visibly low.
        const double labelHeight = std::ceil(label.height);
        button.rect = Rect(x, std::max(1.0, std::floor((barHeight - labelHeight) / 2)), std::ceil(label.width), labelHeight);
        button.trackingRect = Rect(x - h / 2, 1, button.rect.width() + h, h);
        x += button.rect.width();
    }
    return std::int64_t(std::lround(x + barHeight / 2));
}

// Changes only the texts. The rectangles fit the former labels until calcButtonsTotalWidth runs,
// so callers that lay out follow this with it.
void LMStatsControl::setLabelForm(LabelForm form) {
    _labelForm = form;
    for (Button& button : _buttons)
        button.label = form == LabelForm::Long ? button.longLabel
                       : form == LabelForm::Short ? button.shortLabel
                                                  : button.tinyLabel;
}

void LMStatsControl::frameDidChange() {
    // Before the layout is loaded the right margin is unknown; the bar keeps the frame it was given.
    if (!_observing) return;
    const Rect frame = _host.frame();
    const double available = _host.superviewWidth() - double(_rightMargin) - frame.minX();
    // Each layout starts with the long form and shortens only while the total is too wide: with
    // 300 available, totals of 420 and then 260 stop at Short.
    setLabelForm(LabelForm::Long);
    double total = double(calcButtonsTotalWidth());
    if (total > available) {
        setLabelForm(LabelForm::Short);
        total = double(calcButtonsTotalWidth());
    }
    if (total > available) {
        setLabelForm(LabelForm::Tiny);
        total = double(calcButtonsTotalWidth());
    }
    const double width = std::max(0.0, std::min(available, total));
    _usedFrame = Rect(0, 0, width, frame.height());
    _host.setFrameSize({width, frame.height()});
    _pointerInside.fill(false);
}

double LMStatsControl::minimumSuperviewWidth() {
    // Before the layout is loaded the bar's place in its superview is not known yet.
    if (!_observing) return 0;
    // The tiny form is measured by putting it into the buttons, so the shown form must come back
    // afterwards, with its rectangles, or drawing and hit testing would use the tiny ones.
    const LabelForm shown = _labelForm;
    setLabelForm(LabelForm::Tiny);
    const double tiny = double(calcButtonsTotalWidth());
    setLabelForm(shown);
    calcButtonsTotalWidth();  // the drawn labels' rectangles again
    return _host.frame().minX() + tiny + double(_rightMargin);
}

// ---- colours and drawing ----

void LMStatsControl::updateColors() {
    _winAlpha = static_cast<float>(numberWithinRange(_userDefaults, kWindowAlphaKey));
    // Below 0.01 the window counts as transparent: its colour is left aside and the text is white.
    // drawRect uses the same limit, and the two must stay equal.
    if (_winAlpha < 0.01f) {
        _fgColor = Color::white();
        _bgColor = contrastingColor(Color::white());
    } else {
        _bgColor = _userDefaults.colorForKey(kWindowColorKey, Color::black());
        _fgColor = contrastingColor(_bgColor);
    }
    _fgAttribs.color = _fgColor;
    _host.setNeedsDisplay();
}

void LMStatsControl::drawRect(Canvas& canvas) const {
    const bool transparent = _winAlpha < 0.01f;
    const double a = _winAlpha;
    const Rect frame = _host.frame();
    canvas.save();
    // Keeps buttons that reach past the end of a bar cut to the available width from being painted
    // outside it.
    canvas.clipToPath(Path().addCapsule(Rect(0, 0, frame.width(), frame.height())));
    canvas.fillCapsule(_usedFrame, _bgColor.withAlpha(transparent ? 1.0 : a * 0.5));
    for (const Button& button : _buttons) {
        if (button.rect.width() < 1) continue;
        // -1 stands for no capsule. A temporary state goes before the selection: at a window alpha
        // of 0.8 a hovered button gets 0.4, a pressed one 0.24 and a selected one otherwise 0.4.
        double alpha = -1;
        if (button.tempState == Hovered) alpha = transparent ? 0.5 : a * 0.5;
        else if (button.tempState != None) alpha = transparent ? 0.3 : a * 0.3;
        else if (button.state == 1) alpha = transparent ? 0.3 : a * 0.5;
        if (alpha >= 0) canvas.fillCapsule(button.trackingRect, _fgColor.withAlpha(alpha));
        canvas.drawText(button.label, button.rect.origin, _fgAttribs);
    }
    canvas.restore();
}

// ---- mouse ----

std::int64_t LMStatsControl::lastButtonContaining(Point point) const {
    std::int64_t hit = -1;
    for (std::size_t i = 0; i < kButtonCount; ++i)
        if (mouseInRect(point, _buttons[i].trackingRect)) hit = std::int64_t(i);
    return hit;
}

// Marks the press and no more; the group changes in mouseUp, which looks at the release point
// alone, so letting go beside the buttons changes nothing.
void LMStatsControl::mouseDown(Point point) {
    bool changed = false;
    for (Button& button : _buttons) {
        const std::int64_t state = mouseInRect(point, button.trackingRect) ? Pressed : None;
        changed = changed || state != button.tempState;
        button.tempState = state;
    }
    if (changed) _host.setNeedsDisplay();
}

void LMStatsControl::mouseUp(Point point) {
    const std::int64_t hit = lastButtonContaining(point);
    clearTempStates();
    _host.setNeedsDisplay();
    if (hit < 0) return;
    selectOnly(std::size_t(hit));
    showGroupInGrid(_buttons[std::size_t(hit)].group);
}

void LMStatsControl::mouseMoved(Point point) {
    bool changed = false;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const bool inside = mouseInRect(point, _buttons[i].trackingRect);
        // Acts only when the pointer crosses a button's edge, so moving inside a button neither
        // repaints it nor turns Pressed into Hovered.
        if (inside == _pointerInside[i]) continue;
        _pointerInside[i] = inside;
        _buttons[i].tempState = inside ? Hovered : None;
        changed = true;
    }
    if (changed) _host.setNeedsDisplay();
}

void LMStatsControl::mouseExited() {
    bool changed = false;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        if (!_pointerInside[i]) continue;
        _pointerInside[i] = false;
        _buttons[i].tempState = None;
        changed = true;
    }
    if (changed) _host.setNeedsDisplay();
}

// ---- spring-loading ----

void LMStatsControl::dragMovedOver(Point point) {
    const std::int64_t hit = lastButtonContaining(point);
    if (hit < 0) {
        cancelDragTimer();
        return;
    }
    // The running timer is left alone: starting it again with each movement would keep it from
    // firing until the pointer lay still.
    if (hit == _dragBtn) return;
    _dragBtn = hit;
    _dragTimer.start(_userDefaults.doubleForKey(kSpringLoadingDelayKey), [this] { dragTimerFired(); });
}

void LMStatsControl::dragTimerFired() {
    // Copied first, because cancelDragTimer resets _dragBtn to -1.
    const std::int64_t button = _dragBtn;
    cancelDragTimer();
    if (button >= 0) selectButtonAtIndex(button);
}

// The index goes with the timer: were it kept, returning to the same button would look like
// staying on it and start no new wait.
void LMStatsControl::cancelDragTimer() {
    _dragTimer.cancel();
    _dragBtn = -1;
}

}  // namespace lumo
