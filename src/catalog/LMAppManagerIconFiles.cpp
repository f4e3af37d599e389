// Icon files that change while Lumo runs (an application's icon installed after
// its entry, an icon replaced or removed): gathered over a burst, then one reload
// of the records that may show them, through the icon queue as every load goes.

#include <algorithm>
#include <utility>

#include "catalog/AppPathSet.h"
#include "catalog/LMAppManager.h"
#include "support/RunLoop.h"

namespace lumo {

namespace {
// A package unpacks its icons one after another: the reload waits for a quiet second,
// but no longer than this after the first change, so that a long install shows its
// icons as it goes.
constexpr double kIconFilesQuiet = 1.0;
constexpr double kIconFilesLongestWait = 5.0;
}  // namespace

void LMAppManager::iconFilesChanged(const IconChanges& changes) {
    if (changes.empty()) return;
    const double now = RunLoop::main().now();
    if (_changedIconFiles.empty()) _firstIconFileChange = now;
    _lastIconFileChange = now;
    _changedIconFiles.add(changes);
    if (!_iconFilesTimer.isPending()) _iconFilesTimer.start(kIconFilesQuiet, [this] { iconFilesTimerDue(); });
}

void LMAppManager::iconFilesTimerDue() {
    const double now = RunLoop::main().now();
    const double wait = std::min(kIconFilesQuiet - (now - _lastIconFileChange),
                                 kIconFilesLongestWait - (now - _firstIconFileChange));
    if (wait > 0) {
        _iconFilesTimer.start(wait, [this] { iconFilesTimerDue(); });
        return;
    }
    reloadChangedIcons();
}

void LMAppManager::reloadChangedIcons() {
    const IconChanges changes = std::exchange(_changedIconFiles, IconChanges{});
    IconProvider* provider = _services ? _services->iconProvider : nullptr;
    if (!provider) return;
    AppPathSet affected;
    AppList reloaded;
    const auto consider = [&](const LMAppRef& app) {
        if (!app || affected.contains(app) || !provider->iconMayBeAmong(app->path(), changes)) return;
        affected.add(app);
        reloaded.push_back(app);
        app->iconFileChanged();
    };
    for (const auto& [path, app] : _everythingSet) consider(app);
    for (const LMAppRef& app : _runningApps) consider(app);
    if (reloaded.empty()) return;
    // Those on screen first, as every catalog-wide load goes; none of the others.
    AppList ordered;
    AppPathSet taken;
    const auto take = [&](const LMAppRef& app) {
        if (affected.contains(app) && !taken.contains(app)) taken.add(app), ordered.push_back(app);
    };
    if (_shownAppsSource)
        for (const LMAppRef& app : _shownAppsSource()) take(app);
    const std::size_t onScreen = ordered.size();
    for (const LMAppRef& app : reloaded) take(app);
    _iconParams = iconParametersFromPreferences();
    _iconBacklog.load(ordered, onScreen);
}

}  // namespace lumo
