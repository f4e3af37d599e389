// Which records load their icons, in which order, with which parameters, and
// the colour re-sort one second after the last icon changed (when the icons
// that could not be loaded are reported too, counted in one line).

#include <algorithm>

#include "catalog/AppPathSet.h"
#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "support/PixelBufferPool.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/PreferenceTable.h"
#include "support/RunLoop.h"

namespace lumo {

namespace {
constexpr double kColorSortDelay = 1.0;
constexpr std::int64_t kColorSortOrder = 2;

// The icon size is the grid's setting; a catalog used without a grid still reads
// the table's default rather than a size of 0. A size below the smallest the grid
// draws (a hand-edited -3) would load no icon at all: it is raised to that one. The
// loader caps large sizes itself.
std::int64_t maximumIconSize(const Preferences& prefs) {
    const Value& value = prefs.objectForKey(kMaximumIconSizeKey);
    const auto smallest = static_cast<std::int64_t>(preferenceRangeFor(kMaximumIconSizeKey)->lowest);
    if (value.isNumber()) return std::max(value.toInteger(), smallest);
    for (const PreferenceRow& row : preferenceTable())
        if (row.key == kMaximumIconSizeKey) return row.defaultValue.toInteger();
    return 0;
}
}  // namespace

ColorSortParams LMAppManager::iconParametersFromPreferences() const {
    const Preferences& prefs = *_userDefaults;
    ColorSortParams params;
    const std::int64_t size = maximumIconSize(prefs);
    params.iconSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    params.colorFraction = prefs.floatForKey(kColorSortGrayThresholdKey);
    params.sortGrayBySecColor = prefs.boolForKey(kColorSortGraysBySecondaryColorKey);
    params.wrapHue = prefs.floatForKey(kColorSortWrapHueKey);
    params.colorfulness = prefs.floatForKey(kColorSortMinSaturationKey);
    params.lightness = prefs.floatForKey(kColorSortMinLuminosityKey);
    return params;
}

void LMAppManager::loadIconsForApps(const AppList& apps) {
    if (apps.empty()) return;
    _iconParams = iconParametersFromPreferences();
    // A copy: a record's icon step may post notifications whose observers edit lists.
    const AppList records = apps;
    _iconBacklog.load(records, 0);
}

bool LMAppManager::waitForQueuedIcons(double seconds) {
    return IconLoader::sharedIconLoader().takeIconsUntilQueueEmpty(seconds);
}

void LMAppManager::loadIconsForApps(const AppColumns& apps) {
    AppList joined;
    for (const AppList& column : apps) joined.insert(joined.end(), column.begin(), column.end());
    loadIconsForApps(joined);
}

void LMAppManager::loadAllIconsPrioritizingGroup(std::int64_t group) {
    const AppList* first = &_includedApps1D;
    if (group == AppGroup::Excluded || group == AppGroup::ExcludedFlat) first = &_excludedApps1D;
    if (group == AppGroup::Total || group == AppGroup::TotalFlat) first = &_allApps1D;
    if (group == AppGroup::Favorites || group == AppGroup::FavoritesFlat) first = &_userApps1D;
    AppList rest;
    for (const auto& [path, app] : _everythingSet) rest.push_back(app);
    loadIconsShownFirst({first, &rest});
}

AppList LMAppManager::shownFirst(std::initializer_list<const AppList*> lists) const {
    // One list in the order the icons should arrive: a record queued twice would be
    // read twice, its first load not being done when the second is asked for.
    AppPathSet queued;
    AppList ordered;
    const auto take = [&](const LMAppRef& app) {
        if (app && !queued.contains(app)) queued.add(app), ordered.push_back(app);
    };
    if (_shownAppsSource)
        for (const LMAppRef& app : _shownAppsSource()) take(app);
    for (const AppList* list : lists)
        for (const LMAppRef& app : *list) take(app);
    return ordered;
}

void LMAppManager::loadIconsShownFirst(std::initializer_list<const AppList*> lists) {
    const AppList ordered = shownFirst(lists);
    if (ordered.empty()) return;
    const std::size_t onScreen = _shownAppsSource ? _shownAppsSource().size() : 0;
    _iconParams = iconParametersFromPreferences();
    _iconBacklog.load(ordered, onScreen);
}

void LMAppManager::clearIconsForAllApps() {
    // The reload makes the same bitmaps again: the ones given up here lend it their memory.
    const PixelBufferPool::Hold recycling = PixelBufferPool::shared().hold();
    for (const LMAppRef& app : _allApps1D) app->resetIconToDot();
    loadIconsShownFirst({&_allApps1D});
}

void LMAppManager::appIconChanged(const Notification& notification) {
    if (!notification.object) {
        _sortColorTimer.cancel();
        return;
    }
    _lastIconChange = RunLoop::main().now();
    // Thousands of icons arrive in a row at start-up: setting the timer again for each
    // cost more than taking the icon.
    if (!_sortColorTimer.isPending()) _sortColorTimer.start(kColorSortDelay, [this] { colorSortTimerDue(); });
}

void LMAppManager::colorSortTimerDue() {
    const double quiet = RunLoop::main().now() - _lastIconChange;
    if (quiet < kColorSortDelay) {
        _sortColorTimer.start(kColorSortDelay - quiet, [this] { colorSortTimerDue(); });
        return;
    }
    sortIconColorTimerFire();
}

void LMAppManager::sortIconColorTimerFire() {
    _sortColorTimer.cancel();
    IconLoader::sharedIconLoader().skipped().report();
    if (_userDefaults->integerForKey(kGroupContentsSortOrderKey) == kColorSortOrder) sortAllArrays();
}

}  // namespace lumo
