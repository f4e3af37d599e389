#pragma once
// The catalog: every list of applications the launcher shows, the group numbers
// through which the rest of Lumo asks for them, the derived lists, the editing
// operations, sorting, the catalog files, the running applications and the icon
// loads. Lists are changed on the main thread only; every change is announced
// with didChangeValueForKey under the list's key.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/AppServices.h"
#include "catalog/DiscoveryQuery.h"
#include "catalog/IconLoadBacklog.h"
#include "catalog/LMApp.h"
#include "catalog/ScopeStampCheck.h"
#include "color/ColorSortParams.h"
#include "support/LMKVO.h"
#include "support/NotificationCenter.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"
#include "support/Value.h"

namespace lumo {

class Preferences;
class LMNode;
class DesktopSettings;

using AppList = std::vector<LMAppRef>;     // a flat list
using AppColumns = std::vector<AppList>;   // a 2-D list: columns, or bunches of favourites
using AppSet = std::unordered_map<std::string, LMAppRef>;  // path -> the one record
using PathList = std::vector<std::string>;
using PathColumns = std::vector<PathList>;

// Group numbers, fixed for the whole of Lumo.
namespace AppGroup {
inline constexpr std::int64_t Running = 0;
inline constexpr std::int64_t Included = 1;
inline constexpr std::int64_t IncludedFlat = 2;
inline constexpr std::int64_t Excluded = 3;
inline constexpr std::int64_t ExcludedFlat = 4;
inline constexpr std::int64_t Total = 5;
inline constexpr std::int64_t TotalFlat = 6;
inline constexpr std::int64_t Missing = 7;
inline constexpr std::int64_t Favorites = 8;
inline constexpr std::int64_t FavoritesFlat = 9;
inline constexpr std::int64_t Count = 10;
}  // namespace AppGroup

// As a bunch number: a new bunch after the last; as a position: the end of the bunch.
inline constexpr std::int64_t kAtEnd = 2147483647;

// Storage domains of the catalog files.
inline constexpr int kUserDomain = 1;
inline constexpr int kLocalDomain = 2;

// Keys under which list changes are announced.
inline constexpr const char* kRunningAppsKey = "runningApps";
inline constexpr const char* kAllAppsKey = "allApps";
inline constexpr const char* kAllApps1DKey = "allApps1D";
inline constexpr const char* kIncludedAppsKey = "includedApps";
inline constexpr const char* kIncludedApps1DKey = "includedApps1D";
inline constexpr const char* kExcludedAppsKey = "excludedApps";
inline constexpr const char* kExcludedApps1DKey = "excludedApps1D";
inline constexpr const char* kUserAppsKey = "userApps";
inline constexpr const char* kUserApps1DKey = "userApps1D";
inline constexpr const char* kEveryAppKey = "everyApp";
// Announced when a scan starts and when it ends.
inline constexpr const char* kIsBusyScanningKey = "isBusyScanning";

// The catalog files.
inline constexpr const char* kAllApplicationsFile = "AllApplications.plist";
inline constexpr const char* kExcludedApplicationsFile = "ExcludedApplications.plist";
inline constexpr const char* kUserApplicationsFile = "UserApplications.plist";
inline constexpr const char* kUserApplications1DFile = "UserApplications1D.plist";
// The digest of the scan folders as the last scan saw them: {"folders", "depth", "stamp"}.
inline constexpr const char* kScanFoldersFile = "ScanFolders.plist";

// One of the catalog's lists as the groups hand it out: flat or 2-D, or null.
struct AppArray {
    const AppList* flat = nullptr;
    const AppColumns* columns = nullptr;

    bool isNull() const { return !flat && !columns; }
    // A list is 2-D when its first element is a list: an empty 2-D list counts as flat.
    bool is2D() const { return columns && !columns->empty(); }
    bool isEmpty() const { return flat ? flat->empty() : (!columns || columns->empty()); }
    const void* identity() const { return flat ? static_cast<const void*>(flat) : columns; }
};

// The Application Support folders: user (domain 1) and machine-wide (domain 2).
struct CatalogFolders {
    std::string user;
    std::string local;
    // $XDG_DATA_HOME/Lumo and the first machine-wide data folder + /Lumo.
    static CatalogFolders standard();
};

class LMAppManager : public ObservingObject {
public:
    // `services` reach the desktop; `folders` hold the catalog files (tests pass temporary
    // ones); `preferences` is the store the catalog reads and observes, with the
    // catalog's defaults registered in it beforehand (registerDefaults).
    LMAppManager(std::shared_ptr<const AppServices> services, CatalogFolders folders, Preferences& preferences);
    ~LMAppManager() override;
    LMAppManager(const LMAppManager&) = delete;
    LMAppManager& operator=(const LMAppManager&) = delete;

    // The catalog's observer table (built afresh) and the one-time registration of its defaults.
    static ObserverTable vaneKeyPathObservers(Preferences& preferences);
    static void registerDefaults(Preferences& preferences);
    // Registers the preference observers, the notification observers and the workspace events.
    void awakeFromNib();

    // ---- lists (callers must not edit them) ----
    const AppList& runningApps();  // filled from the workspace on first read
    // The running applications without waiting for the desktop: empty right after
    // start until it knows which application each window belongs to, then as
    // runningApps(). A count on the first frame reads this.
    const AppList& runningAppsKnownSoFar();
    const AppList& frontApps() const { return _frontApps; }
    const AppSet& everythingSet() const { return _everythingSet; }
    const AppColumns& allApps() const { return _allApps; }
    const AppList& allApps1D() const { return _allApps1D; }
    const AppColumns& includedApps() const { return _includedApps; }
    const AppList& includedApps1D() const { return _includedApps1D; }
    const AppColumns& excludedApps() const { return _excludedApps; }
    const AppList& excludedApps1D() const { return _excludedApps1D; }
    const AppColumns& userApps() const { return _userApps; }
    const AppList& userApps1D() const { return _userApps1D; }
    const AppList& missingApps() const { return _missingApps; }

    // ---- groups ----
    AppArray appArrayForGroup(std::int64_t group);  // null below 0 or above 9
    std::int64_t groupForAppArray(const void* list) const;  // by identity; -1 when not the catalog's
    std::int64_t groupForAppArray(const AppArray& list) const { return groupForAppArray(list.identity()); }

    // ---- records and paths ----
    LMAppRef appForPath(const std::string& path);
    static PathList pathsFromApps(const AppList& apps);
    static std::optional<PathColumns> pathArraysFromAppArrays(const AppColumns& apps);  // null when empty
    AppList appsFromPaths(const PathList& paths);
    std::optional<AppColumns> appArraysFromPathArrays(const PathColumns& paths);  // null when empty
    static std::optional<AppList> mutableDuplicateAppArray(const AppList& apps);
    static std::optional<AppColumns> mutableDuplicateAppArray(const AppColumns& apps);

    // ---- counts ----
    std::size_t allAppsTotalCount() const;
    std::size_t allAppsLongestArrayCount() const;
    std::size_t includedAppsLongestArrayCount() const;

    // ---- sorting ----
    void sortArray(AppList& list);
    void sortAllApps();
    void sortAllArrays();

    // ---- derived lists ----
    void rebuildAllApps1D();
    void rebuildUserApps1D();
    void rebuildEverythingSet();
    void rebuildDependentApps();
    // Replaces the columns of allApps (the scan's result) and rebuilds allApps1D.
    void setAllApps(AppColumns columns);

    // ---- editing ----
    void excludeApp(const LMAppRef& app);
    void includeApp(const LMAppRef& app);
    void moveApp(const LMAppRef& app, std::int64_t group, std::int64_t bunch, std::int64_t index);
    void moveAppToNewBunch(const LMAppRef& app, std::int64_t group, std::int64_t bunch);
    void removeAppsFromUserApps(const AppList& apps);
    void removeAppsFromAllArrays(const AppList& apps);

    // ---- acceptance of a dragged document ----
    AppList allAppsThatCanAcceptURL(const std::string& url) const;
    AppList allAppsThatPreferURL(const std::string& url) const;

    // ---- catalog files ----
    std::string userApplicationSupportFolder() const;
    std::string localApplicationSupportFolder() const;
    bool usesApplicationSupportFolder() const { return true; }
    // True when the file holds the content afterwards (a failure is otherwise silent).
    bool writeAppArrays(const AppList& apps, const std::string& fileName, int domain) const;
    bool writeAppArrays(const AppColumns& apps, const std::string& fileName, int domain) const;
    // The file's top-level array; null when missing or not an array. A file that is
    // there but no array is moved aside as "<name>.broken" and logged.
    std::optional<ValueArray> readPathArraysFromAppSupportFileNamed(const std::string& fileName, int domain) const;
    // Removes what writes interrupted by a crash left beside the catalog files.
    void removeLeftoverTemporaryFiles() const;
    void readAllAppsFromDisk();
    void readExcludedApps1DFromDisk();
    void readUserAppsFromDisk();
    void locateUserApps();
    static LMAppRef bestMatchForApp(const LMAppRef& app, const AppList& list);
    static LMAppRef bestMatchForApp(const LMAppRef& app, const AppColumns& list);

    // ---- running applications ----
    AppList launchedLMApps() const;  // new records, in launch order
    void runningAppsListDidChange();
    bool isAppRunning(const LMAppRef& app) const;
    void quitApp(const LMAppRef& app) const;
    LMAppRef activeApp();
    LMAppRef lastActiveApp();
    void handleAppFrontSwitched();
    void handleAppLaunched();
    void handleAppTerminated();
    void handleRunningAppsKnown();
    bool runningAppsKnown() const;
    void rememberFrontAppAtStart();

    // ---- icons ----
    ColorSortParams iconParametersFromPreferences() const;
    // Queues a first batch of the loads at once and the rest from later turns of the run loop.
    void loadIconsForApps(const AppList& apps);
    void loadIconsForApps(const AppColumns& apps);
    // Records whose icon load is not queued yet.
    std::size_t iconLoadsWaiting() const { return _iconBacklog.waitingCount(); }
    // Before the panel first shows: takes the icons of the loads queued so far (the records
    // on screen among them) as they arrive, for at most `seconds`. True when all came.
    bool waitForQueuedIcons(double seconds);
    // Loads the records on screen first (as the shown-first source answers), then the
    // group's list, then every other record, each once.
    void loadAllIconsPrioritizingGroup(std::int64_t group);
    // Who tells which records are on screen now: the grid. Empty: none is known.
    using ShownAppsSource = std::function<AppList()>;
    void setShownAppsSource(ShownAppsSource source) { _shownAppsSource = std::move(source); }
    // Every record of `lists` once: those on screen first, then the lists in order.
    AppList shownFirst(std::initializer_list<const AppList*> lists) const;
    // Those records in that order, the ones on screen queued at once, the rest in batches.
    void loadIconsShownFirst(std::initializer_list<const AppList*> lists);
    void clearIconsForAllApps();
    void appIconChanged(const Notification& notification);
    void sortIconColorTimerFire();
    // The colour sort comes a second after the last icon changed: the timer is set once
    // and, when the second is up, moved on to a second after the change that came last.
    void colorSortTimerDue();
    bool isColorSortTimerPending() const { return _sortColorTimer.isPending(); }

    // ---- discovery (the folder scan and live query fill these) ----
    // "N_ScanPathListChanged" and "N_AppIsMissing" land here: rescan the folders.
    void scanPathListDidChange();
    // "applicationDidFinishLaunching" lands here: start watching the scan folders.
    void startSpotlightQuery();

    // ---- plumbing ----
    const std::shared_ptr<const AppServices>& services() const { return _services; }
    Preferences& userDefaults() const { return *_userDefaults; }
    const CatalogFolders& folders() const { return _folders; }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    void defineObserverMethods();
    void registerNotificationObservers();
    void registerWorkspaceEvents();
    std::string folderForDomain(int domain) const;
    bool writeContent(const Value& content, const std::string& fileName, int domain) const;
    // Logs the first of a run of failed writes with its reason (empty: the write worked).
    void noteWriteOutcome(const std::string& problem) const;
    void writeExclusions() const;
    void writeUserApps() const;
    // Before a scan's rebuild: the exclusions and favourites as their files hold them.
    void rereadStoredExclusionsAndFavorites();
    void setAsideBrokenFile(const std::string& path) const;
    void announce(std::initializer_list<const char*> keys);
    void moveFavoriteInFlatList(const LMAppRef& app, std::int64_t index);
    void moveFavoriteInBunches(const LMAppRef& app, std::int64_t bunch, std::int64_t index);
    void sortColumns(AppColumns& columns);

    std::shared_ptr<const AppServices> _services;
    CatalogFolders _folders;
    // A failed write is logged once; the next change writes again, and a success
    // lets the next failure be logged.
    mutable bool _catalogWriteFailing = false;
    // The last write of the exclusions, or of the favourites, failed: memory holds the newer list.
    mutable bool _exclusionsUnsaved = false, _favoritesUnsaved = false;
    mutable std::set<std::string> _reportedBrokenFiles;  // could not be moved aside, logged already
    Preferences* _userDefaults;

    AppList _runningApps;
    AppList _frontApps;
    bool _frontAppAtStartPending = false;  // the front application to remember once it is known
    bool _runningAppsTaken = false;        // the running list was read from the workspace
    AppSet _everythingSet;
    AppColumns _allApps;
    AppList _allApps1D;
    AppColumns _includedApps;
    AppList _includedApps1D;
    AppColumns _excludedApps;
    AppList _excludedApps1D;
    AppColumns _userApps;
    AppList _userApps1D;
    AppList _missingApps;

    OneShotTimer _sortColorTimer;
    double _lastIconChange = 0;  // on the main loop's clock
    ColorSortParams _iconParams;  // of the latest load, for the records it left waiting
    IconLoadBacklog _iconBacklog;
    ShownAppsSource _shownAppsSource;
    ObserverTable _observerTable;  // registered by awakeFromNib, removed at destruction
    bool _awake = false;

    // The repeated-value rule of the observer methods.
    RepeatedValueFilter<std::int64_t> _sortOrderFilter;
    RepeatedValueFilter<float> _grayThresholdFilter;
    RepeatedValueFilter<float> _wrapHueFilter;
    RepeatedValueFilter<float> _minSaturationFilter;
    RepeatedValueFilter<float> _minLuminosityFilter;
    RepeatedValueFilter<bool> _graysBySecondaryFilter;
    RepeatedValueFilter<std::int64_t> _recursionDepthFilter;
    RepeatedValueFilter<bool> _runningOrderFilter;

    // ---- discovery: the folder scan, the live watch, automatic exclusion ----
    // (defined in LMAppManagerDiscovery.cpp)
public:
    // The live watch and the desktop's pinned applications; either may be null. Not owned.
    void setDiscoveryServices(DirectoryWatch* watch, DesktopSettings* desktopSettings);
    PathList pathsFromPrefs() const;
    PathList uniquedPathsToScan() const;
    PathList pathsToScan() const { return uniquedPathsToScan(); }
    void updateMaxRecursionDepth();
    std::int64_t maxRecursionDepth() const { return _maxRecursionDepth; }
    std::int64_t depth() const { return _depth; }
    void scanAppsUnderPath(const std::string& folder, AppList& list, LMNode* node);
    void scanSearchFoldersForAllApps();
    void fullScan();
    void startFullScanTimer();
    void fullScanTimerFire();
    bool isFullScanTimerPending() const { return _fullScanTimer.isPending(); }
    void rescanAllAppsPrioritizingGroup(std::int64_t group);
    PathList spotlightScanPaths();
    void recurseChild(const LMNode* node, const std::string& basePath, PathList& list) const;
    const LMNode* spotlightTreeRoot() const { return _spotlightTreeRoot.get(); }
    bool isQueryRunning() const;
    void queryDidUpdate(const WatchUpdate& update);
    void showProgressStep(std::int64_t step, std::int64_t count, const std::string& label);
    bool isBusyScanning() const { return _isBusyScanning; }
    void autoExcludeDockApps(bool dock, bool named);
    PathList dockPermanentApps() const;

    // (defined in LMAppManagerFolderStamp.cpp)
    // Keeps the digest of the scan folders with the catalog, taken off the main thread.
    void keepScanFoldersStamp();
    // Once after a launch that showed the stored catalog: the folders' digest now against
    // the kept one; a difference (or none kept) schedules the usual scan.
    void checkStoredCatalogAgainstFolders();

private:
    DiscoveryQueryHandle _query;  // stops the watch when the catalog goes
    DesktopSettings* _desktopSettings = nullptr;
    std::shared_ptr<LMNode> _spotlightTreeRoot;
    OneShotTimer _fullScanTimer;
    std::int64_t _depth = 0;
    std::int64_t _maxRecursionDepth = 4;
    bool _isBusyScanning = false;
    PathList _scanRoots;                      // of the scan under way
    bool _scanRootsKnown = false;             // worked out once for the whole scan under way
    std::vector<std::string> _listedFolders;  // real paths listed by the scan under way
    bool _storedCatalogUnchecked = false;     // shown from its file, not compared with the folders yet
    ScopeStampCheck _stampCheck;              // last: it goes first, before what its result touches
    // ---- end of discovery ----
};

}  // namespace lumo
