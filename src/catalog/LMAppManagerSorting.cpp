// Sort orders of the groups: by path, by name (both ignoring case, by Unicode
// case folding) or by colour (stable). The favourites keep the user's order.

#include <algorithm>

#include "catalog/LMAppManager.h"
#include "support/Preferences.h"
#include "support/Unicode.h"

namespace lumo {

namespace {
enum SortOrder : std::int64_t { kByPath = 0, kByName = 1, kByColor = 2 };

// Folds each key once instead of at every comparison: sorting 10,000 names
// makes some 130,000 comparisons.
template <typename KeyOf>
void sortByFoldedKey(AppList& list, KeyOf keyOf) {
    std::vector<std::pair<std::string, LMAppRef>> keyed;
    keyed.reserve(list.size());
    for (LMAppRef& app : list) keyed.emplace_back(foldCase(keyOf(*app)), std::move(app));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = std::move(keyed[i].second);
}
}  // namespace

void LMAppManager::sortArray(AppList& list) {
    if (list.empty() || &list == &_userApps1D) return;
    if (&list == &_runningApps && _userDefaults->boolForKey("sortRunningByLaunchOrder")) return;
    if (std::any_of(list.begin(), list.end(), [](const LMAppRef& app) { return !app; })) return;
    switch (_userDefaults->integerForKey("groupContentsSortOrder")) {
        case kByPath:
            sortByFoldedKey(list, [](const LMApp& app) -> const std::string& { return app.path(); });
            break;
        case kByColor:
            std::stable_sort(list.begin(), list.end(), [](const LMAppRef& a, const LMAppRef& b) {
                return a->colorSortValue() < b->colorSortValue();
            });
            break;
        default:
            sortByFoldedKey(list, [](const LMApp& app) -> const std::string& { return app.name(); });
            break;
    }
}

void LMAppManager::sortColumns(AppColumns& columns) {
    for (AppList& column : columns) sortArray(column);
}

void LMAppManager::sortAllApps() {
    sortColumns(_allApps);
    sortArray(_allApps1D);
    announce({kAllAppsKey, kAllApps1DKey});
}

void LMAppManager::sortAllArrays() {
    sortAllApps();
    sortColumns(_includedApps);
    sortArray(_includedApps1D);
    announce({kIncludedAppsKey, kIncludedApps1DKey});
    sortColumns(_excludedApps);
    sortArray(_excludedApps1D);
    announce({kExcludedAppsKey, kExcludedApps1DKey});
    if (!_userDefaults->boolForKey("sortRunningByLaunchOrder")) {
        sortArray(_runningApps);
        announce({kRunningAppsKey});
    }
}

}  // namespace lumo
