// Discovery: the folder scan that fills allApps, the live watch that schedules
// a new scan a few seconds after the scan folders change, and the automatic
// exclusion of keyword-named and pinned applications.

#include <algorithm>
#include <unordered_set>

#include "catalog/CatalogNotifications.h"
#include "catalog/AppPathSet.h"
#include "catalog/LMAppManager.h"
#include "catalog/LMNode.h"
#include "catalog/StandardPath.h"
#include "platform/DesktopSettings.h"
#include "platform/FileSystem.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {

constexpr double kFullScanDelaySeconds = 5.0;
constexpr std::int64_t kDeepestRecursion = 99;
constexpr const char* kLastUsedDateKey = "kMDItemLastUsedDate";

// "/usr/share/applications" -> "/", "usr", "share", "applications".
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    if (!path.empty() && path.front() == '/') parts.push_back("/");
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

void LMAppManager::setDiscoveryServices(DirectoryWatch* watch, DesktopSettings* desktopSettings) {
    _query.stop();
    _query.watch = watch;
    _desktopSettings = desktopSettings;
}

// ---- scan roots and depth ----

PathList LMAppManager::pathsFromPrefs() const {
    PathList paths;
    for (const Value& folder : _userDefaults->arrayForKey(kSearchDirectoriesKey)) {
        if (!folder.isDictionary()) continue;
        const Value& path = folder["path"];
        if (path.isString() && !path.asString().empty()) paths.push_back(path.asString());
    }
    return paths;
}

PathList LMAppManager::uniquedPathsToScan() const {
    FileSystem* fs = _services->fileSystem;
    PathList roots;
    std::unordered_set<std::string> seen;  // a list of thousands of folders stays quick
    for (const std::string& given : pathsFromPrefs()) {
        const std::string standardized = standardizedPath(given);
        std::optional<std::string> resolved = fs ? fs->resolveSymbolicLink(standardized) : std::nullopt;
        // A folder that does not exist (yet) keeps its spelling; its scan lists nothing.
        const std::string root = resolved ? *resolved : standardized;
        if (seen.insert(root).second) roots.push_back(root);
    }
    return roots;
}

void LMAppManager::updateMaxRecursionDepth() {
    const std::int64_t setting = _userDefaults->integerForKey(kMaxFolderRecursionDepthKey);
    _maxRecursionDepth = std::clamp<std::int64_t>(setting, 1, kDeepestRecursion);
}

// ---- the folder scan ----

void LMAppManager::scanAppsUnderPath(const std::string& given, AppList& list, LMNode*) {
    FileSystem* fs = _services->fileSystem;
    if (!fs) return;
    if (_depth == 0) {  // a scan starts: its roots (once for a whole scan), and no folder listed yet
        if (!_scanRootsKnown) _scanRoots = uniquedPathsToScan();
        _listedFolders.clear();
    }
    const std::string folder = standardizedPath(given);
    // Links may lead back up the tree or to one folder along many ways: each real
    // folder is listed once per scan, so no loop or fan of links can hold the scan up.
    std::optional<std::string> real = fs->resolveSymbolicLink(folder);
    const std::string identity = real ? *real : folder;
    if (std::find(_listedFolders.begin(), _listedFolders.end(), identity) != _listedFolders.end()) return;
    _listedFolders.push_back(identity);

    ++_depth;
    std::optional<std::vector<std::string>> names = fs->listFolder(folder);
    for (const std::string& name : names ? *names : std::vector<std::string>{}) {
        const std::string path = appendingPathComponent(folder, name);
        switch (fs->scanKind(path)) {
            case ScanKind::Application: {
                LMAppRef app = appForPath(path);
                app->noteContentStamp(fs->contentStamp(path));
                list.push_back(std::move(app));
                break;
            }
            case ScanKind::Folder: {
                std::optional<std::string> target = fs->resolveSymbolicLink(path);
                const bool isRoot = std::find(_scanRoots.begin(), _scanRoots.end(), target ? *target : path) !=
                                    _scanRoots.end();
                if (!isRoot && _depth < _maxRecursionDepth) scanAppsUnderPath(path, list, nullptr);
                break;
            }
            case ScanKind::Skip: break;
        }
    }
    --_depth;
}

void LMAppManager::scanSearchFoldersForAllApps() {
    updateMaxRecursionDepth();
    const PathList roots = uniquedPathsToScan();
    // Each root's scan would work the roots out again: with thousands of folders, the
    // links resolved for that held the panel up for minutes.
    _scanRoots = roots;
    _scanRootsKnown = true;
    const auto count = static_cast<std::int64_t>(roots.size());
    AppColumns columns;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& root = roots[static_cast<std::size_t>(i)];
        showProgressStep(i + 1, count, root);
        AppList column;
        _depth = 0;
        _listedFolders.clear();
        scanAppsUnderPath(root, column, nullptr);
        if (!column.empty()) columns.push_back(std::move(column));
    }
    _listedFolders.clear();
    _scanRootsKnown = false;
    if (FileSystem* fs = _services ? _services->fileSystem : nullptr) fs->scanEnded();
    setAllApps(std::move(columns));
    writeAppArrays(_allApps, kAllApplicationsFile, kUserDomain);
    keepScanFoldersStamp();
    showProgressStep(0, 0, "");
}

void LMAppManager::showProgressStep(std::int64_t step, std::int64_t count, const std::string& label) {
    _isBusyScanning = step != 0 && count != 0;
    didChangeValueForKey(kIsBusyScanningKey, Value(_isBusyScanning));
    NotificationCenter::defaultCenter().post(
        kShowProgressStepNotification, nullptr,
        Value::dictionary({{"step", Value(static_cast<long long>(step))},
                           {"count", Value(static_cast<long long>(count))},
                           {"label", Value(label)}}));
}

// ---- full scans and rescans ----

void LMAppManager::fullScan() {
    scanSearchFoldersForAllApps();
    sortAllApps();
    rereadStoredExclusionsAndFavorites();
    rebuildDependentApps();
    rebuildEverythingSet();
    loadAllIconsPrioritizingGroup(AppGroup::Total);
}

// Rebuilding the lists leaves out the exclusions and favourites of the applications a scan
// no longer finds, without writing their files: a folder taken out of the list, or gone
// for a moment, and back again would otherwise show its applications included until the
// next rescan, while the files still say otherwise. The files are the lasting record, so a
// scan starts from them as a rescan does; but not from a file whose last write failed: the
// list in memory is the newer one then.
void LMAppManager::rereadStoredExclusionsAndFavorites() {
    if (!_exclusionsUnsaved) readExcludedApps1DFromDisk();
    if (!_favoritesUnsaved) readUserAppsFromDisk();
}

void LMAppManager::startFullScanTimer() {
    _fullScanTimer.start(kFullScanDelaySeconds, [this] { fullScanTimerFire(); });
}

void LMAppManager::fullScanTimerFire() {
    _fullScanTimer.cancel();
    fullScan();
}

void LMAppManager::scanPathListDidChange() {
    fullScanTimerFire();
    startSpotlightQuery();
}

void LMAppManager::rescanAllAppsPrioritizingGroup(std::int64_t group) {
    if (_allApps.empty()) {
        // A launch shows the stored catalog at once; the watch and later rescans update it.
        // Every write is made on this thread, so none is under way to lose its file.
        removeLeftoverTemporaryFiles();
        readAllAppsFromDisk();
        if (_allApps.empty()) scanSearchFoldersForAllApps();
        else _storedCatalogUnchecked = true;
    } else {
        scanSearchFoldersForAllApps();
    }
    sortAllApps();
    readExcludedApps1DFromDisk();
    readUserAppsFromDisk();
    rebuildDependentApps();
    // The Running group about to be shown needs its records, and their icons first in
    // the queue, even if that means waiting for the desktop to know its windows.
    if (group == AppGroup::Running) runningApps();
    runningAppsListDidChange();
    rebuildEverythingSet();
    loadAllIconsPrioritizingGroup(group == -1 ? AppGroup::Total : group);
}

// ---- the live watch ----

PathList LMAppManager::spotlightScanPaths() {
    _spotlightTreeRoot = std::make_shared<LMNode>("root");
    for (const std::string& root : uniquedPathsToScan()) {
        LMNode* node = _spotlightTreeRoot.get();
        for (const std::string& component : pathComponents(standardizedPath(root))) {
            node = node->addChildWithName(component);
        }
        if (node != _spotlightTreeRoot.get()) node->setIsFlagged(true);
    }
    PathList scope;
    recurseChild(_spotlightTreeRoot.get(), "", scope);
    return scope;
}

void LMAppManager::recurseChild(const LMNode* node, const std::string& basePath, PathList& list) const {
    if (!node) return;
    for (const LMNode* child : node->children()) {
        const std::string path = appendingPathComponent(basePath, child->name());
        if (child->isFlagged())
            list.push_back(path);  // a root: whatever lies below it is watched with it
        else
            recurseChild(child, path, list);
    }
}

bool LMAppManager::isQueryRunning() const { return _query.started && _query.watch && _query.watch->isRunning(); }

void LMAppManager::startSpotlightQuery() {
    _query.stop();
    const PathList scope = spotlightScanPaths();
    if (scope.empty() || !_query.watch) return;
    updateMaxRecursionDepth();
    // One level more than the scan lists, so that an application added just past the
    // depth limit still brings a scan, as a query over the whole scope would.
    const int watchDepth = static_cast<int>(_maxRecursionDepth) + 1;
    _query.started = _query.watch->start(scope, watchDepth, [this](const WatchUpdate& update) { queryDidUpdate(update); });
    // Now that the watch sees every change, the ones made while Lumo was stopped.
    if (_query.started) checkStoredCatalogAgainstFolders();
}

void LMAppManager::queryDidUpdate(const WatchUpdate& update) {
    AppPathSet catalogued(_allApps1D);
    std::size_t added = 0, removed = 0, changed = 0;
    for (const WatchedItem& item : update.added) {
        if (item.path.empty()) continue;
        if (!catalogued.contains(appForPath(item.path))) ++added;
    }
    for (const WatchedItem& item : update.removed) {
        if (!item.path.empty()) ++removed;
    }
    for (const WatchedItem& item : update.changed) {
        if (item.path.empty()) continue;
        LMAppRef app = appForPath(item.path);
        if (!item.lastUsedDate.isNull() && catalogued.contains(app)) app->setAttribute(item.lastUsedDate, kLastUsedDateKey);
        // An edited entry may show another name or icon, or none at all: the scan says.
        if (!catalogued.contains(app) || item.contentChanged) ++changed;
    }
    // Lost events may hide any change at all.
    if (update.overflowed || added > 0 || removed > 0 || changed > 0) startFullScanTimer();
}

// ---- automatic exclusion ----

PathList LMAppManager::dockPermanentApps() const {
    return _desktopSettings ? _desktopSettings->pinnedApplications() : PathList();
}

void LMAppManager::autoExcludeDockApps(bool dock, bool named) {
    std::size_t count = 0;
    AppPathSet excluded(_excludedApps1D);
    auto exclude = [&](const LMAppRef& app) {
        _excludedApps1D.push_back(app);
        excluded.add(app);
        ++count;
    };
    if (named) {
        for (const LMAppRef& app : _allApps1D) {
            if (app && app->containsExcludedKeywords() && !excluded.contains(app)) exclude(app);
        }
    }
    if (dock) {
        for (const std::string& pinned : dockPermanentApps()) {
            const std::string path = standardizedPath(pinned);
            auto found = std::find_if(_allApps1D.begin(), _allApps1D.end(),
                                      [&](const LMAppRef& app) { return app && app->path() == path; });
            if (found != _allApps1D.end() && !excluded.contains(*found)) exclude(*found);
        }
    }
    if (count == 0) return;
    writeExclusions();
    rebuildDependentApps();
}

}  // namespace lumo
