// The catalog's lists, groups, conversions, counts and derived lists.

#include "catalog/LMAppManager.h"

#include <algorithm>

#include "catalog/AppPathSet.h"
#include "catalog/StandardPath.h"
#include "support/Preferences.h"
#include "support/PreferenceTable.h"
#include "support/XdgPaths.h"

namespace lumo {

// Both folders end in "Lumo". Only the first data directory counts for the shared one: with
// /opt/share and /usr/share listed in that order, it becomes /opt/share/Lumo. An empty list falls
// back to /usr/local/share.
CatalogFolders CatalogFolders::standard() {
    CatalogFolders folders;
    folders.user = appendingPathComponent(xdg::dataHome(), "Lumo");
    std::vector<std::string> dirs = xdg::dataDirs();
    folders.local = appendingPathComponent(dirs.empty() ? "/usr/local/share" : dirs.front(), "Lumo");
    return folders;
}

// Null services are replaced by an empty AppServices, so _services is never null after
// construction. The backlog's callback reads _iconParams when it runs, so a record that waited
// gets the parameters of that moment, not those in force when it was queued.
LMAppManager::LMAppManager(std::shared_ptr<const AppServices> services, CatalogFolders folders,
                           Preferences& preferences)
    : _services(services ? std::move(services) : std::make_shared<const AppServices>()),
      _folders(std::move(folders)),
      _userDefaults(&preferences),
      _iconBacklog([this](const LMAppRef& app) { app->setIconParameters(_iconParams); }) {
    defineObserverMethods();
    // Asked now, the desktop might still be matching its windows: that would hold up the first frame.
    if (runningAppsKnown())
        rememberFrontAppAtStart();
    else
        _frontAppAtStartPending = true;
}

// Keys go out one by one in the order given, so callers finish changing the lists they name before
// calling this.
void LMAppManager::announce(std::initializer_list<const char*> keys) {
    for (const char* key : keys) didChangeValueForKey(key);
}

// ---- groups ----

AppArray LMAppManager::appArrayForGroup(std::int64_t group) {
    // Flat lists fill the first pointer and column lists the second, never both. They point at
    // live lists, so a later rebuild changes what the holder sees.
    switch (group) {
        case AppGroup::Running: return {&runningApps(), nullptr};
        case AppGroup::Included: return {nullptr, &_includedApps};
        case AppGroup::IncludedFlat: return {&_includedApps1D, nullptr};
        case AppGroup::Excluded: return {nullptr, &_excludedApps};
        case AppGroup::ExcludedFlat: return {&_excludedApps1D, nullptr};
        case AppGroup::Total: return {nullptr, &_allApps};
        case AppGroup::TotalFlat: return {&_allApps1D, nullptr};
        case AppGroup::Missing: return {&_missingApps, nullptr};
        case AppGroup::Favorites: return {nullptr, &_userApps};
        case AppGroup::FavoritesFlat: return {&_userApps1D, nullptr};
        default: return {};
    }
}

std::int64_t LMAppManager::groupForAppArray(const void* list) const {
    // The position in this table is the group number, so its order must follow the AppGroup
    // values. Lists are matched by address: a copy holding the same records gives -1.
    const void* lists[AppGroup::Count] = {&_runningApps,  &_includedApps,   &_includedApps1D, &_excludedApps,
                                          &_excludedApps1D, &_allApps,      &_allApps1D,      &_missingApps,
                                          &_userApps,     &_userApps1D};
    if (!list) return -1;
    for (std::int64_t g = 0; g < AppGroup::Count; ++g)
        if (lists[g] == list) return g;
    return -1;
}

// ---- records and paths ----

LMAppRef LMAppManager::appForPath(const std::string& path) {
    // Standardized before the lookup, so that different spellings of one path share a record. An
    // unknown path gets a new record, without a check that the file exists.
    std::string standardized = standardizedPath(path);
    auto it = _everythingSet.find(standardized);
    if (it != _everythingSet.end()) return it->second;
    LMAppRef app = LMApp::make(standardized, _services);
    _everythingSet.emplace(std::move(standardized), app);
    return app;
}

// Null records are skipped, so the result can be shorter than the input and positions need not
// match: {A, null, B} gives two paths.
PathList LMAppManager::pathsFromApps(const AppList& apps) {
    PathList paths;
    paths.reserve(apps.size());
    for (const LMAppRef& app : apps)
        if (app) paths.push_back(app->path());
    return paths;
}

// No columns at all gives nullopt, but an empty column among others is kept, so column positions
// survive the conversion.
std::optional<PathColumns> LMAppManager::pathArraysFromAppArrays(const AppColumns& apps) {
    if (apps.empty()) return std::nullopt;
    PathColumns columns;
    columns.reserve(apps.size());
    for (const AppList& column : apps) columns.push_back(pathsFromApps(column));
    return columns;
}

// Order and duplicates are kept: a path listed twice yields the same record twice. Unknown paths
// are added to _everythingSet on the way.
AppList LMAppManager::appsFromPaths(const PathList& paths) {
    AppList apps;
    apps.reserve(paths.size());
    for (const std::string& path : paths) apps.push_back(appForPath(path));
    return apps;
}

std::optional<AppColumns> LMAppManager::appArraysFromPathArrays(const PathColumns& paths) {
    if (paths.empty()) return std::nullopt;
    AppColumns columns;
    columns.reserve(paths.size());
    for (const PathList& column : paths) columns.push_back(appsFromPaths(column));
    return columns;
}

// The copy is a new list over the same records: reordering it leaves the original alone, while a
// change to a record shows in both.
std::optional<AppList> LMAppManager::mutableDuplicateAppArray(const AppList& apps) {
    if (apps.empty()) return std::nullopt;
    return apps;
}

std::optional<AppColumns> LMAppManager::mutableDuplicateAppArray(const AppColumns& apps) {
    if (apps.empty()) return std::nullopt;
    return apps;
}

// ---- counts ----

std::size_t LMAppManager::allAppsTotalCount() const {
    // Counts entries, not distinct records: one that stands in two columns counts twice.
    std::size_t total = 0;
    for (const AppList& column : _allApps) total += column.size();
    return total;
}

namespace {
std::size_t longestColumn(const AppColumns& columns) {
    std::size_t longest = 0;
    for (const AppList& column : columns) longest = std::max(longest, column.size());
    return longest;
}

void appendAll(AppList& to, const AppColumns& columns) {
    for (const AppList& column : columns) to.insert(to.end(), column.begin(), column.end());
}

template <typename List>
void eraseMembers(List& list, const AppPathSet& members) {
    std::erase_if(list, [&](const LMAppRef& app) { return members.contains(app); });
}
}  // namespace

std::size_t LMAppManager::allAppsLongestArrayCount() const { return longestColumn(_allApps); }
std::size_t LMAppManager::includedAppsLongestArrayCount() const { return longestColumn(_includedApps); }

// ---- derived lists ----

void LMAppManager::rebuildAllApps1D() {
    _allApps1D.clear();
    appendAll(_allApps1D, _allApps);
    announce({kAllApps1DKey});
}

void LMAppManager::rebuildUserApps1D() {
    _userApps1D.clear();
    appendAll(_userApps1D, _userApps);
    announce({kUserApps1DKey});
}

// The catalog's columns go in first and emplace keeps an existing entry, so for a path in both,
// the catalog's record wins over the favourite's. A record in neither is dropped from the lookup,
// and appForPath would then make a fresh one.
void LMAppManager::rebuildEverythingSet() {
    _everythingSet.clear();
    auto add = [this](const AppColumns& columns) {
        for (const AppList& column : columns)
            for (const LMAppRef& app : column)
                if (app) _everythingSet.emplace(app->path(), app);
    };
    add(_allApps);
    add(_userApps);
    announce({kEveryAppKey});
}

// Both forms are replaced before either key is announced, so an observer of the first finds them
// in agreement. The set of all records and the included and excluded lists are left to their own
// rebuilds.
void LMAppManager::setAllApps(AppColumns columns) {
    _allApps = std::move(columns);
    _allApps1D.clear();
    appendAll(_allApps1D, _allApps);
    announce({kAllAppsKey, kAllApps1DKey});
}

// Needs _allApps1D to be current. With columns {A, B} and {C} and an excluded list {C, X}, X
// becomes missing, the excluded list shrinks to {C}, and the columns come out as included {A, B}
// and excluded {C}.
void LMAppManager::rebuildDependentApps() {
    const AppPathSet found(_allApps1D);
    _missingApps.clear();
    for (const LMAppRef& app : _excludedApps1D)
        if (!found.contains(app)) _missingApps.push_back(app);

    const AppPathSet missing(_missingApps);
    // Missing means excluded yet absent from the catalog, so a favourite that is merely absent
    // stays. Without an affected favourite, nothing is announced.
    if (!missing.empty() && missing.containsAny(_userApps1D)) {
        // Bunches left empty here stay; the favourites files are not written here.
        for (AppList& bunch : _userApps) eraseMembers(bunch, missing);
        eraseMembers(_userApps1D, missing);
        announce({kUserAppsKey, kUserApps1DKey});
    }
    if (!missing.empty()) {
        eraseMembers(_excludedApps1D, missing);
        sortArray(_excludedApps1D);
        announce({kExcludedApps1DKey});
    }

    const AppPathSet excluded(_excludedApps1D);
    _excludedApps.clear();
    _includedApps.clear();
    _includedApps1D.clear();
    for (const AppList& column : _allApps) {
        AppList included, excludedHere;
        for (const LMAppRef& app : column) (excluded.contains(app) ? excludedHere : included).push_back(app);
        // Empty halves are dropped, so a column's position here may differ from its position in
        // _allApps.
        if (!included.empty()) {
            // The flat copy is taken first, because the move on the next line empties the column.
            _includedApps1D.insert(_includedApps1D.end(), included.begin(), included.end());
            _includedApps.push_back(std::move(included));
        }
        if (!excludedHere.empty()) _excludedApps.push_back(std::move(excludedHere));
    }
    // Only the flat list is sorted; the columns keep the catalog's order.
    sortArray(_includedApps1D);
    announce({kExcludedAppsKey, kIncludedAppsKey, kIncludedApps1DKey});
}

}  // namespace lumo
