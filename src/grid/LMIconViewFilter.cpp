// Type-to-filter: typed characters accumulate into a filter string while each
// key follows the previous within a second; icons that do not match are drawn
// faded, and Return launches the one application left.

#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/NotificationCenter.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/Unicode.h"

namespace lumo {

const FilterNeedle& LMIconView::filterNeedle() const {
    if (_filterNeedle.text() != _filterSubstring) _filterNeedle = FilterNeedle(_filterSubstring);
    return _filterNeedle;
}

bool LMIconView::isAppKeyFilteredOut(const LMApp* app) const {
    if (!app || _filterSubstring.empty()) return false;
    const FilterNeedle& needle = filterNeedle();
    if (needle.length() == 1) return !app->containsLetter(_filterSubstring[0]);
    return !needle.isFoundIn(app->name());
}

bool LMIconView::isCellKeyFilteredOut(std::uint64_t row, std::uint64_t column) const {
    if (_filterSubstring.empty() || !isValidRow(row, column)) return false;
    return _cellFilterKeys.isFilteredOut(row, column, _colCount, _lookupTable->at(row, column).app, filterNeedle());
}

std::optional<AppList> LMIconView::keyFilteredApps1D() const {
    if (_appsShown.isNull() || _appsShown.isEmpty()) return std::nullopt;
    AppList matching;
    const auto collect = [&](const AppList& list) {
        for (const LMAppRef& app : list)
            if (!isAppKeyFilteredOut(app.get())) matching.push_back(app);
    };
    if (_appsShown.flat) collect(*_appsShown.flat);
    else
        for (const AppList& bunch : *_appsShown.columns) collect(bunch);
    return matching;
}

void LMIconView::resetFilterSubstring() {
    _filterSubstring.clear();
    _scrollAccumulatorY = 0;
}

void LMIconView::startFilterSubstringTimerWithTimeInterval(double seconds) {
    _filterSubstringTimer.start(seconds, [this] { filterSubstringTimerFired(); });
}

void LMIconView::filterSubstringTimerFired() { cancelFilterSubstringTimer(); }

void LMIconView::cancelFilterSubstringTimer() { _filterSubstringTimer.cancel(); }

void LMIconView::sendFilterSubstringNotification() {
    scrollSingleMatchIntoView();
    NotificationCenter::defaultCenter().post(
        kFilterStringChangedNotification, this,
        Value::dictionary({{kFilterStringKey, _filterSubstring}, {kResetIntervalKey, static_cast<float>(kFilterResetInterval)}}));
}

LMIconView::FilterLook LMIconView::filterLookOnScreen() const {
    FilterLook look;
    const Rect shown = visibleRect();
    for (std::uint64_t row = 0; row < _rowCount; ++row)
        for (std::uint64_t col = 0; col < _colCount; ++col)
            if (cellAt(row, col).app && intersects(cellAt(row, col).rect, shown)) {
                look.cells.push_back(Coords::cell(row, col));
                look.filteredOut.push_back(isCellKeyFilteredOut(row, col));
            }
    return look;
}

// A first filter key would take every cell's key from its record, several milliseconds
// at 2,000 cells, while the user waits for the grid to answer. The keys are taken once the
// layout is done instead, a batch per turn of the run loop, so that no key or frame waits
// long behind them.
void LMIconView::prepareFilterKeysSoon() {
    _filterKeysNext = 0;
    _filterKeysTimer.start(0, [this] { prepareFilterKeyBatch(); });
}

void LMIconView::prepareFilterKeyBatch() {
    constexpr std::uint64_t kBatch = 512;
    const std::uint64_t cells = _rowCount * _colCount;
    const std::uint64_t end = std::min(cells, _filterKeysNext + kBatch);
    if (_filterKeysNext == 0) _cellFilterKeys.forgetFrom(cells);
    for (; _filterKeysNext < end; ++_filterKeysNext)
        _cellFilterKeys.prepare(_filterKeysNext, cellAt(_filterKeysNext / _colCount, _filterKeysNext % _colCount).app);
    if (_filterKeysNext < cells) _filterKeysTimer.start(0, [this] { prepareFilterKeyBatch(); });
}

// A filter key changes nothing but which icons are faded, and a whole redraw of a
// large grid costs more than the key: only the cells that turned are redrawn. Turned
// cells side by side in a row go as one rectangle, which is the same area.
void LMIconView::redrawCellsWhoseFilterLookChanged(const FilterLook& before) {
    std::optional<Rect> run;
    for (std::size_t i = 0; i < before.cells.size(); ++i) {
        const Coords& c = before.cells[i];
        if (isCellKeyFilteredOut(c.row, c.col) == before.filteredOut[i]) continue;
        const Rect cell = cellAt(c.row, c.col).rect;
        if (run && run->maxX() == cell.minX() && run->minY() == cell.minY() && run->height() == cell.height()) {
            run->size.width += cell.width();
            continue;
        }
        if (run) _host->setNeedsDisplayInRect(*run);
        run = cell;
    }
    if (run) _host->setNeedsDisplayInRect(*run);
}

bool LMIconView::handleCancelOperation() {
    if (_filterSubstring.empty()) {
        // With no filter, Escape lets the files opened with Lumo go before it closes the panel.
        if (!offersOpenedFiles()) return false;
        endOpenedFilesOffer();
        return true;
    }
    const FilterLook before = filterLookOnScreen();
    _filterSubstring.clear();
    redrawCellsWhoseFilterLookChanged(before);
    sendFilterSubstringNotification();
    return true;
}

// Edits the filter string for one key; false when the key is not one the filter takes.
bool LMIconView::applyFilterKey(char32_t key) {
    if (key == KeyCharacter::Return || key == KeyCharacter::Enter) return true;
    if (key == KeyCharacter::Delete) {
        if (!_filterSubstring.empty()) {
            std::u32string characters = toCodePoints(_filterSubstring);
            characters.pop_back();
            _filterSubstring = fromCodePoints(characters);
        }
        return true;
    }
    if (isFilterAlphanumeric(key)) {
        _filterSubstring += lowercaseCharacter(key);
        return true;
    }
    if (isFilterWhiteSpace(key)) {
        const bool endsInSpace = !_filterSubstring.empty() && isFilterWhiteSpace(toCodePoints(_filterSubstring).back());
        if (!_filterSubstring.empty() && !endsInSpace) _filterSubstring += ' ';
        return true;
    }
    return false;
}

// Among several matches, the one whose whole name is what was typed: "xterm" must
// reach XTerm even though UXTerm holds it too. Null unless exactly one is named so.
LMAppRef LMIconView::exactNameMatch(const AppList& matching) const {
    if (_filterSubstring.empty() || !_userDefaults.boolForKey(kLaunchExactNameMatchKey)) return nullptr;
    LMAppRef named;
    for (const LMAppRef& app : matching) {
        if (caseInsensitiveCompare(app->name(), _filterSubstring) != 0) continue;
        if (named) return nullptr;
        named = app;
    }
    return named;
}

bool LMIconView::handleKeyDown(const KeyEvent& event) {
    if (event.charactersIgnoringModifiers.size() != 1) return false;
    // Ctrl with a key is a command, never something typed.
    if (event.modifierFlags & ModifierFlag::Command) return false;
    const char32_t key = event.charactersIgnoringModifiers[0];
    if (handleScrollKey(key)) return true;
    if (event.isARepeat && key != KeyCharacter::Delete) return false;
    const bool launching = key == KeyCharacter::Return || key == KeyCharacter::Enter;
    // Taken before the string changes: Return launches what the user saw matching.
    LMAppRef toLaunch;
    if (launching) {
        if (std::optional<AppList> matching = keyFilteredApps1D())
            toLaunch = matching->size() == 1 ? matching->front() : exactNameMatch(*matching);
    }
    const bool hadFilter = !_filterSubstring.empty();
    const FilterLook before = filterLookOnScreen();
    if (!isFilterSubstringTimerRunning()) _filterSubstring.clear();
    if (!applyFilterKey(key)) {
        // The key is not the filter's, but a new filter has begun: what is drawn and
        // shown must follow the emptied string.
        if (hadFilter && _filterSubstring.empty()) {
            redrawCellsWhoseFilterLookChanged(before);
            sendFilterSubstringNotification();
        }
        return false;
    }
    if (toLaunch) _filterSubstring.clear();
    startFilterSubstringTimerWithTimeInterval(kFilterResetInterval);
    redrawCellsWhoseFilterLookChanged(before);
    sendFilterSubstringNotification();
    if (toLaunch) launchApp(toLaunch, nullptr);
    return true;
}

}  // namespace lumo
