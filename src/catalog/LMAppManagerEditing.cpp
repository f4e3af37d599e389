// Editing the catalog: exclusions, favourites in bunches and in their flat
// order, and removal. Each change of the exclusions or the favourites is written
// at once, so nothing needs saving at shut-down.

#include <algorithm>

#include "catalog/AppPathSet.h"
#include "catalog/LMAppManager.h"
#include "platform/Workspace.h"

namespace lumo {

namespace {
// Where a record sits in a list, by path.
std::optional<std::size_t> indexOf(const AppList& list, const LMAppRef& app) {
    // Linear search that dereferences both sides: neither `app` nor an entry of the list may be
    // null, so the public methods test their argument first.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->path() == app->path()) return i;
    return std::nullopt;
}

// Signed, so that -1 can stand for "in no bunch"; `index` has a meaning only when found() is true.
struct BunchPlace {
    std::int64_t bunch = -1;
    std::int64_t index = -1;
    bool found() const { return bunch >= 0; }
};

BunchPlace findInBunches(const AppColumns& bunches, const LMAppRef& app) {
    for (std::size_t b = 0; b < bunches.size(); ++b)
        if (auto i = indexOf(bunches[b], app)) return {static_cast<std::int64_t>(b), static_cast<std::int64_t>(*i)};
    return {};
}

// Turns a requested position into a valid insertion point: with four entries, -3 gives 0 and
// kAtEnd gives 4, the end.
std::size_t clampIndex(std::int64_t index, std::size_t length) {
    // Must come before the cast, which would turn a negative number into a huge one and so into
    // the end of the list.
    if (index < 0) return 0;
    return std::min(static_cast<std::size_t>(index), length);
}
}  // namespace

// The flag makes the next scan keep the list in memory instead of rereading a file that lacks the
// latest change.
void LMAppManager::writeExclusions() const {
    _exclusionsUnsaved = !writeAppArrays(_excludedApps1D, kExcludedApplicationsFile, kUserDomain);
}

// Both files are attempted even when the first fails. One failure marks the favourites unsaved as
// a whole, because a scan rereads bunches and flat list together.
void LMAppManager::writeUserApps() const {
    const bool bunchesSaved = writeAppArrays(_userApps, kUserApplicationsFile, kUserDomain);
    const bool flatSaved = writeAppArrays(_userApps1D, kUserApplications1DFile, kUserDomain);
    _favoritesUnsaved = !(bunchesSaved && flatSaved);
}

void LMAppManager::excludeApp(const LMAppRef& given) {
    if (!given) return;
    LMAppRef app = appForPath(given->path());
    if (!indexOf(_excludedApps1D, app)) {
        _excludedApps1D.push_back(app);
        announce({kExcludedApps1DKey});
        // Written before the rebuild, which leaves out exclusions whose applications the scan no
        // longer finds.
        writeExclusions();
    }
    // Runs even when the application was excluded already, so the derived lists are brought up to
    // date in either case.
    rebuildDependentApps();
}

void LMAppManager::includeApp(const LMAppRef& app) {
    if (!app) return;
    if (auto i = indexOf(_excludedApps1D, app)) {
        _excludedApps1D.erase(_excludedApps1D.begin() + static_cast<std::ptrdiff_t>(*i));
        announce({kExcludedApps1DKey});
    }
    // Written even if nothing was erased: the file may still hold an exclusion that a rebuild
    // dropped from memory.
    writeExclusions();
    rebuildDependentApps();
}

// Groups other than the two of favourites are ignored. The flat order has no bunches, so `bunch`
// counts only for Favorites.
void LMAppManager::moveApp(const LMAppRef& given, std::int64_t group, std::int64_t bunch, std::int64_t index) {
    if (!given || (group != AppGroup::Favorites && group != AppGroup::FavoritesFlat)) return;
    LMAppRef app = appForPath(given->path());
    if (group == AppGroup::FavoritesFlat)
        moveFavoriteInFlatList(app, index);
    else
        moveFavoriteInBunches(app, bunch, index);
}

// `index` refers to the list as it stands before the move. In A B C D, moving A to 2 first leaves
// B C D, the index drops to 1, and the result is B A C D: A lands before C, which stood at 2.
void LMAppManager::moveFavoriteInFlatList(const LMAppRef& app, std::int64_t index) {
    std::optional<std::size_t> current = indexOf(_userApps1D, app);
    if (current && static_cast<std::int64_t>(*current) == index) return;
    if (!current) {
        // A new favourite added in the flat view also gets a bunch of its own.
        _userApps.push_back({app});
    } else {
        _userApps1D.erase(_userApps1D.begin() + static_cast<std::ptrdiff_t>(*current));
        if (static_cast<std::int64_t>(*current) < index) --index;
    }
    // The length is taken after the removal, so the end is that of the shortened list.
    _userApps1D.insert(_userApps1D.begin() + static_cast<std::ptrdiff_t>(clampIndex(index, _userApps1D.size())), app);
    announce({kUserAppsKey, kUserApps1DKey});
    writeUserApps();
}

// Changes the bunches; the flat order of an existing favourite stays as it was. `bunch` and
// `index` both refer to the state before the move and are corrected once the record has been taken
// out.
void LMAppManager::moveFavoriteInBunches(const LMAppRef& app, std::int64_t bunch, std::int64_t index) {
    if (bunch < 0) bunch = 0;
    const BunchPlace place = findInBunches(_userApps, app);
    if (place.found() && place.bunch == bunch && place.index == index) return;
    if (place.found()) {
        const bool withinOneBunch = bunch == place.bunch;  // before the bunch numbers shift
        AppList& from = _userApps[static_cast<std::size_t>(place.bunch)];
        from.erase(from.begin() + place.index);
        // An emptied bunch goes, unless the record is about to return to it. With bunches A, B and
        // C of one record each, moving A to bunch 2 removes bunch 0, the target becomes 1, and A
        // still joins C.
        if (from.empty() && !withinOneBunch) {
            _userApps.erase(_userApps.begin() + place.bunch);
            if (place.bunch < bunch) --bunch;
        }
        // Only a removal from the same bunch shifts the target position; in another bunch the
        // index still holds.
        if (withinOneBunch && place.index < index) --index;
    } else {
        // A new favourite added in the bunch view also goes at the end of the flat list.
        _userApps1D.push_back(app);
    }
    // A number past the last bunch, kAtEnd included, opens a new bunch at the end, and `index` is
    // then of no account.
    if (bunch < static_cast<std::int64_t>(_userApps.size())) {
        AppList& to = _userApps[static_cast<std::size_t>(bunch)];
        to.insert(to.begin() + static_cast<std::ptrdiff_t>(clampIndex(index, to.size())), app);
    } else {
        _userApps.push_back({app});
    }
    announce({kUserAppsKey, kUserApps1DKey});
    writeUserApps();
}

// Puts the record alone in a bunch inserted before the one now numbered `bunch`, taking it out of
// its old bunch first.
void LMAppManager::moveAppToNewBunch(const LMAppRef& given, std::int64_t group, std::int64_t bunch) {
    if (!given || group != AppGroup::Favorites) return;
    LMAppRef app = appForPath(given->path());
    // Clamped against the bunches before the removal; the size itself is allowed and means after
    // the last.
    std::int64_t destination = std::clamp<std::int64_t>(bunch, 0, static_cast<std::int64_t>(_userApps.size()));
    const BunchPlace place = findInBunches(_userApps, app);
    if (place.found()) {
        AppList& from = _userApps[static_cast<std::size_t>(place.bunch)];
        from.erase(from.begin() + place.index);
        if (from.empty()) {
            _userApps.erase(_userApps.begin() + place.bunch);
            // The target moves down only if a whole bunch before it vanished. From bunches A, B
            // and C, sending A to 3 gives 2, still the end; from A B and C, sending A to 1 leaves
            // B, A, C.
            if (destination > place.bunch) --destination;
        }
    } else {
        _userApps1D.push_back(app);
    }
    _userApps.insert(_userApps.begin() + destination, AppList{app});
    announce({kUserAppsKey, kUserApps1DKey});
    writeUserApps();
}

// The flat list alone decides whether there is anything to do, so it must hold every record that
// is in a bunch, as the moves above ensure by adding a new favourite to both.
void LMAppManager::removeAppsFromUserApps(const AppList& apps) {
    const AppPathSet removed(apps);
    if (!removed.containsAny(_userApps1D)) return;
    for (AppList& bunch : _userApps) std::erase_if(bunch, [&](const LMAppRef& a) { return removed.contains(a); });
    // Favourites keep no empty bunches, so the numbers of later bunches may shift here.
    std::erase_if(_userApps, [](const AppList& bunch) { return bunch.empty(); });
    std::erase_if(_userApps1D, [&](const LMAppRef& a) { return removed.contains(a); });
    announce({kUserAppsKey, kUserApps1DKey});
    writeUserApps();
}

// Does nothing unless at least one of the records is in the set of everything. Null entries are
// passed over in that test.
void LMAppManager::removeAppsFromAllArrays(const AppList& apps) {
    const AppPathSet removed(apps);
    bool known = false;
    for (const LMAppRef& app : apps) known = known || (app && _everythingSet.count(app->path()) > 0);
    if (!known) return;
    removeAppsFromUserApps(apps);
    // Each pair of lists is edited and announced only if its flat list holds one of the records,
    // so observers of untouched lists are not woken.
    auto removeFromPair = [&](AppColumns& columns, AppList& flat, const char* key, const char* flatKey) {
        if (!removed.containsAny(flat)) return;
        // Columns may become empty here and stay until the next rebuild.
        for (AppList& column : columns) std::erase_if(column, [&](const LMAppRef& a) { return removed.contains(a); });
        std::erase_if(flat, [&](const LMAppRef& a) { return removed.contains(a); });
        announce({key, flatKey});
    };
    removeFromPair(_allApps, _allApps1D, kAllAppsKey, kAllApps1DKey);
    removeFromPair(_includedApps, _includedApps1D, kIncludedAppsKey, kIncludedApps1DKey);
    removeFromPair(_excludedApps, _excludedApps1D, kExcludedAppsKey, kExcludedApps1DKey);
    // Comes last, once the lists have lost the records.
    rebuildEverythingSet();
}

// Asks each record in turn; the result follows the column order of the catalog.
AppList LMAppManager::allAppsThatCanAcceptURL(const std::string& url) const {
    AppList accepting;
    for (const AppList& column : _allApps)
        for (const LMAppRef& app : column)
            if (app->canAcceptURL(url)) accepting.push_back(app);
    return accepting;
}

// The desktop's answer serves only as a filter: the result holds the catalog's own records in
// catalog order, and applications outside the catalog are left out.
AppList LMAppManager::allAppsThatPreferURL(const std::string& url) const {
    AppList preferring;
    if (!_services->workspace) return preferring;
    AppPathSet listed;
    // One question to the desktop for the whole catalog.
    for (const std::string& path : _services->workspace->applicationsPreferringURL(url))
        listed.add(LMApp::make(path));
    if (listed.empty()) return preferring;
    for (const AppList& column : _allApps)
        for (const LMAppRef& app : column)
            if (listed.contains(app)) preferring.push_back(app);
    return preferring;
}

}  // namespace lumo
