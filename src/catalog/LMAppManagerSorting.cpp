// Sort orders of the groups: by path, by name (both ignoring case, by Unicode
// case folding) or by colour (stable). The favourites keep the user's order.

#include <algorithm>

#include "catalog/LMAppManager.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/Unicode.h"

namespace lumo {

namespace {
enum SortOrder : std::int64_t { kByPath = 0, kByName = 1, kByColor = 2 };

// Sorts by a byte-wise key, each key made once instead of at every comparison:
// sorting 10,000 names makes some 130,000 comparisons. Case-folded UTF-8 compares
// byte-wise in code-point order.
template <typename Key>
void sortByKey(AppList& list, const std::vector<Key>& keys) {
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    AppList sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

void sortByPath(AppList& list) {
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const LMAppRef& app : list) keys.push_back(foldCase(app->path()));
    sortByKey(list, keys);
}

void sortByName(AppList& list) {
    std::vector<std::string_view> keys;  // the records cache their folded names
    keys.reserve(list.size());
    for (const LMAppRef& app : list) keys.emplace_back(app->foldedName());
    sortByKey(list, keys);
}

}  // namespace

void LMAppManager::sortArray(AppList& list) {
    if (list.empty() || &list == &_userApps1D) return;
    if (&list == &_runningApps && _userDefaults->boolForKey(kSortRunningByLaunchOrderKey)) return;
    if (std::any_of(list.begin(), list.end(), [](const LMAppRef& app) { return !app; })) return;
    switch (_userDefaults->integerForKey(kGroupContentsSortOrderKey)) {
        case kByPath:
            sortByPath(list);
            break;
        case kByColor:
            std::stable_sort(list.begin(), list.end(), [](const LMAppRef& a, const LMAppRef& b) {
                return a->colorSortValue() < b->colorSortValue();
            });
            break;
        default:
            sortByName(list);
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
    if (!_userDefaults->boolForKey(kSortRunningByLaunchOrderKey)) {
        sortArray(_runningApps);
        announce({kRunningAppsKey});
    }
}

}  // namespace lumo
