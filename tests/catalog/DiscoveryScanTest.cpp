// The folder scan, the rescan, the watch's counting and debounce, the query
// scope and the automatic exclusions, on bundles made in a temporary folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unistd.h>

#include "fakes/CatalogFixture.h"
#include "catalog/LMNode.h"
#include "platform/DesktopSettings.h"
#include "platform/DirectoryWatch.h"

namespace lumo {
namespace {

using testing::CatalogFixture;

// Records what the catalog asks of the watch.
class RecordingWatch : public DirectoryWatch {
public:
    // Keeps the arguments of the latest call, overwriting earlier ones, so a test reads the scope
    // the catalog asked for last. It reports success every time, so the catalog goes on as with a
    // working watch.
    bool start(const std::vector<std::string>& folders, int depth, UpdateHandler handler) override {
        ++starts;
        scope = folders;
        watchedDepth = depth;
        _handler = std::move(handler);
        return true;
    }
    // Dropping the handler is what ends the watch here: isRunning() turns false and a later
    // report() does nothing.
    void stop() override {
        ++stops;
        _handler = nullptr;
    }
    // There is no separate flag; the watch counts as running as long as it holds a handler.
    bool isRunning() const override { return static_cast<bool>(_handler); }
    std::vector<WatchedItem> currentItems() const override { return {}; }
    // Asked from the catalog's own thread: set it before the catalog asks.
    std::string scopeStamp(const std::vector<std::string>&, int) const override { return stamp; }
    // Calls the catalog's handler directly on the test's thread, so its effect can be checked as
    // soon as this returns.
    void report(const WatchUpdate& update) {
        if (_handler) _handler(update);
    }

    int starts = 0, stops = 0, watchedDepth = 0;
    std::vector<std::string> scope;
    std::string stamp;

private:
    UpdateHandler _handler;
};

// Gives fixed answers except for the pinned list, which a test fills before the catalog asks for
// it.
class PinnedDesktop : public DesktopSettings {
public:
    bool darkAppearance() override { return false; }
    double springLoadingDelay() override { return 0.5; }
    std::vector<std::string> pinnedApplications() override { return pinned; }
    std::vector<std::string> pinned;
};

class DiscoveryScanTest : public CatalogFixture {
protected:
    DiscoveryScanTest() {
        // Registered before the test body runs, so the record starts with the first scan. Steps
        // stay in this object and not in the catalog, so they add up across catalogs when a test
        // drops one and makes another.
        NotificationCenter::defaultCenter().addObserver(this, kShowProgressStepNotification, [this](const Notification& n) {
            progress.push_back({n.userInfo["step"].toInteger(), n.userInfo["count"].toInteger(),
                                n.userInfo["label"].asString()});
            // Sampled while the notification is being delivered, so entry i here belongs to entry
            // i of progress. The manager is checked first because it can be null.
            busyWhenReported.push_back(manager && manager->isBusyScanning());
        });
    }
    // The observer writes to members of this class, so it has to go before they are destroyed. The
    // watch and the desktop are also members here and die before the inherited manager, which must
    // therefore let go of them first.
    ~DiscoveryScanTest() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        if (manager) manager->setDiscoveryServices(nullptr, nullptr);  // the watch goes before the catalog
    }

    // Replaces the whole folder list, one dictionary with a path per root. An empty argument
    // stores an empty array. The catalog reacts to the write later, so tests that rely on its
    // reaction pump the loop after this.
    void setRoots(const std::vector<std::string>& roots) {
        ValueArray folders;
        for (const std::string& root : roots) folders.push_back(Value::dictionary({{"path", root}}));
        prefs.setObject("searchDirectories", Value(std::move(folders)));
    }
    std::string appsRoot() const { return temp.file("apps"); }
    // Makes a real folder with its missing parents but no bundle in it, which gives a root that
    // exists and holds no applications.
    std::string folder(const std::string& relative) {
        std::filesystem::create_directories(appPath(relative));
        return appPath(relative);
    }
    // Counts finished scans by their closing step. A scan of three roots reports 1 of 3, 2 of 3, 3
    // of 3 and then 0 of 0, and just the last one is counted, so the number does not depend on how
    // many roots there are.
    int scansSoFar() const {
        return static_cast<int>(std::count_if(progress.begin(), progress.end(),
                                              [](const Step& s) { return s.step == 0 && s.count == 0; }));
    }

    struct Step {
        std::int64_t step, count;
        std::string label;
        // Lets a test compare a whole sequence of steps at once, labels included.
        bool operator==(const Step&) const = default;
    };
    std::vector<Step> progress;
    std::vector<bool> busyWhenReported;
    RecordingWatch watch;
    PinnedDesktop desktop;
};

TEST_F(DiscoveryScanTest, NestedRootGetsItsOwnColumnAndTheScopeHoldsTheOuterOnly) {
    bundle("Mail.app");
    bundle("Utilities/Terminal.app");
    bundle("Games/Chess.app");
    // The second root lies inside the first. Terminal must appear in the inner root's column and
    // not again in the outer one, while the watch needs just the outer folder because it already
    // covers the inner.
    setRoots({appsRoot(), appPath("Utilities")});
    catalog().fullScan();
    EXPECT_EQ(names(catalog().allApps()), (std::vector<std::vector<std::string>>{{"Chess", "Mail"}, {"Terminal"}}));
    EXPECT_EQ(catalog().spotlightScanPaths(), std::vector<std::string>{appsRoot()});
}

TEST_F(DiscoveryScanTest, RootGivenTwiceOrThroughALinkIsScannedOnce) {
    bundle("Mail.app");
    const std::string link = temp.file("link-to-apps");
    ASSERT_EQ(::symlink(appsRoot().c_str(), link.c_str()), 0);
    // The same folder in three spellings, plus one that does not exist. The first spelling is the
    // one kept. The missing folder stays in the list of paths but yields no column.
    setRoots({appsRoot(), link, appsRoot() + "/", appPath("Missing")});
    EXPECT_EQ(catalog().uniquedPathsToScan(), (std::vector<std::string>{appsRoot(), appPath("Missing")}));
    catalog().scanSearchFoldersForAllApps();
    EXPECT_EQ(names(catalog().allApps()), (std::vector<std::vector<std::string>>{{"Mail"}}));
}

TEST_F(DiscoveryScanTest, DepthSettingIsClampedAndLimitsTheScan) {
    bundle("L1.app");
    bundle("d1/L2.app");
    bundle("d1/d2/L3.app");
    bundle("d1/d2/d3/L4.app");
    bundle("d1/d2/d3/d4/L5.app");
    setRoots({appsRoot()});
    // The accepted range is 1 to 99. With the setting at 2 the scan finds L1 and L2; 100 is cut to
    // 99, which reaches all five bundles; 0 and -3 are raised to 1 and find L1 alone.
    struct Case {
        std::int64_t setting, clamped;
        std::size_t found;
    } cases[] = {{1, 1, 1}, {0, 1, 1}, {-3, 1, 1}, {2, 2, 2}, {4, 4, 4}, {99, 99, 5}, {100, 99, 5}, {250, 99, 5}};
    for (const Case& c : cases) {
        prefs.setInteger("maxFolderRecursionDepth", c.setting);
        catalog().scanSearchFoldersForAllApps();
        EXPECT_EQ(catalog().maxRecursionDepth(), c.clamped) << c.setting;
        EXPECT_EQ(catalog().allApps1D().size(), c.found) << c.setting;
        // One catalog runs all eight scans, so the depth has to be back at 0 after each of them
        // for the next to start from the top.
        EXPECT_EQ(catalog().depth(), 0) << c.setting;
    }
}

TEST_F(DiscoveryScanTest, BundlesInsideApplicationsAndFrameworksAreNotFound) {
    // Outer itself is found, but not the bundle inside it. The framework and the folder with a
    // leading dot are not entered either. Found.app in an ordinary subfolder shows that the scan
    // does descend where it should.
    bundle("Outer.app/Contents/Helpers/Inner.app");
    bundle("Kit.framework/Versions/Tool.app");
    bundle(".Hidden/Secret.app");
    bundle("Plain/Found.app");
    setRoots({appsRoot()});
    catalog().fullScan();
    EXPECT_EQ(names(catalog().allApps1D()), (std::vector<std::string>{"Found", "Outer"}));
}

TEST_F(DiscoveryScanTest, ProgressForThreeRootsAndTheStoredResult) {
    bundle("one/A.app");
    folder("two");  // no applications: no column, but still a step
    bundle("three/C.app");
    setRoots({appPath("one"), appPath("two"), appPath("three")});
    catalog().scanSearchFoldersForAllApps();
    EXPECT_EQ(progress, (std::vector<Step>{{1, 3, appPath("one")}, {2, 3, appPath("two")}, {3, 3, appPath("three")},
                                           {0, 0, ""}}));
    // The flag is already false when the closing step arrives, so the catalog must leave its busy
    // state before it posts that step.
    EXPECT_EQ(busyWhenReported, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(catalog().allApps().size(), 2u);
    // The file holds one array of paths per column. The empty root leaves no empty array behind,
    // so three roots give two entries.
    EXPECT_EQ(readFile(folders().user, "AllApplications.plist"),
              Value::array({Value::array({Value(appPath("one/A.app"))}), Value::array({Value(appPath("three/C.app"))})}));
}

TEST_F(DiscoveryScanTest, ARescanAtLaunchShowsTheStoredCatalogWithoutScanning) {
    bundle("Disk.app");
    // Stored.app is written into the list but not made on disk, while Disk.app is on disk but not
    // in the list. The name shown therefore tells whether the stored file or a scan supplied it.
    writeFile(folders().user, "AllApplications.plist", Value::array({Value::array({Value(appPath("Stored.app"))})}));
    setRoots({appsRoot()});
    catalog().rescanAllAppsPrioritizingGroup(-1);
    EXPECT_EQ(names(catalog().allApps1D()), std::vector<std::string>{"Stored"});
    EXPECT_EQ(scansSoFar(), 0);
    catalog().rescanAllAppsPrioritizingGroup(1);  // a later rescan scans the folders
    EXPECT_EQ(names(catalog().allApps1D()), std::vector<std::string>{"Disk"});
    EXPECT_EQ(scansSoFar(), 1);
}

TEST_F(DiscoveryScanTest, WatchEventsAreCountedAndDebounced) {
    bundle("Known.app");
    setRoots({appsRoot()});
    catalog().setDiscoveryServices(&watch, nullptr);
    // The scan comes before the query starts, so Known.app is catalogued when the first event
    // about it arrives.
    catalog().fullScan();
    catalog().startSpotlightQuery();
    ASSERT_TRUE(catalog().isQueryRunning());
    const int before = scansSoFar();
    // Emptied first, so that the date found after the loop can only have come from the watch's
    // update.
    catalog().appForPath(appPath("Known.app"))->setAttribute(Value(), "kMDItemLastUsedDate");

    // An update lists added, removed and changed items, then a flag for lost events. A changed
    // item may carry a third value that marks its content as changed. A new date alone is taken
    // over into the record; a content change, an unknown path or lost events need a scan.
    struct Case {
        const char* what;
        WatchUpdate update;
        bool schedulesScan;
    } cases[] = {
        {"added, already catalogued", {{{appPath("Known.app"), Value()}}, {}, {}, false}, false},
        {"changed, catalogued, with a date", {{}, {}, {{appPath("Known.app"), Value(Date{1000.0})}}, false}, false},
        {"changed, catalogued, its content", {{}, {}, {{appPath("Known.app"), Value(), true}}, false}, true},
        {"added, new", {{{appPath("New.app"), Value()}}, {}, {}, false}, true},
        {"removed", {{}, {{appPath("Known.app"), Value()}}, {}, false}, true},
        {"changed, not catalogued", {{}, {}, {{appPath("Deep/Far.app"), Value()}}, false}, true},
        {"events were lost", {{}, {}, {}, true}, true},
    };
    for (const Case& c : cases) {
        watch.report(c.update);
        EXPECT_EQ(catalog().isFullScanTimerPending(), c.schedulesScan) << c.what;
        // Lets a pending timer fire, so the next case starts with none and its check shows that
        // case's effect alone.
        loop.advance(5.0);
    }
    // The date arrived in the second case and has to survive the scans that the later cases ran.
    EXPECT_EQ(catalog().appForPath(appPath("Known.app"))->attributeForKey("kMDItemLastUsedDate"), Value(Date{1000.0}));
    // Five of the seven cases schedule a scan, and each of those scans ran before the next case.
    EXPECT_EQ(scansSoFar(), before + 5);

    // A burst: one scan, five seconds after the last event.
    const int burstStart = scansSoFar();
    for (int i = 0; i < 500; ++i) {
        // Time moves on at i = 100, 200, 300 and 400, so the last hundred events come at four
        // seconds. The gaps of one second are shorter than the delay of five, so no scan may run
        // during the burst.
        if (i > 0 && i % 100 == 0) loop.advance(1.0);  // the burst spreads over four seconds
        watch.report(WatchUpdate{{{appPath("Burst" + std::to_string(i) + ".app"), Value()}}, {}, {}, false});
    }
    // Every event restarts the delay. 4.9 seconds after the last one nothing may have run; the
    // next 0.1 completes the five seconds.
    loop.advance(4.9);
    EXPECT_EQ(scansSoFar(), burstStart);
    loop.advance(0.1);
    EXPECT_EQ(scansSoFar(), burstStart + 1);
    // A long quiet stretch shows that the timer fires once and does not repeat.
    loop.advance(60.0);
    EXPECT_EQ(scansSoFar(), burstStart + 1);
}

// A launch shows the stored catalog; once the watch runs, the folders' digest taken then
// against the one the last scan kept tells whether anything changed while Lumo was stopped.
TEST_F(DiscoveryScanTest, ChangesMadeWhileStoppedBringTheUsualScan) {
    bundle("A.app");
    setRoots({appsRoot()});
    struct Case {
        const char* what;
        std::string stampAtLastScan, stampAtLaunch;
        bool keptFileLost, otherFolders;
        bool schedulesScan;
    } cases[] = {
        {"nothing changed", "one", "one", false, false, false},
        {"an entry added, removed or edited", "one", "two", false, false, true},
        {"no digest kept (an older catalog)", "one", "one", true, false, true},
        {"the digest kept for other folders", "one", "one", false, true, true},
        {"the desktop cannot tell", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        // Without stored files the first rescan has to scan, and it writes the catalog and the
        // digest that this case then works on.
        std::filesystem::remove_all(folders().user);
        watch.stamp = c.stampAtLastScan;
        catalog().setDiscoveryServices(&watch, nullptr);
        catalog().rescanAllAppsPrioritizingGroup(-1);  // no stored catalog: a scan
        // The digest file may appear some time after the rescan returns, so the loop runs until it
        // exists. With an empty stamp the condition holds at once and nothing is waited for.
        loop.runUntil([&] { return c.stampAtLastScan.empty() || std::filesystem::exists(folders().user + "/ScanFolders.plist"); });
        if (c.keptFileLost) std::filesystem::remove(folders().user + "/ScanFolders.plist");
        // The digest was kept for one root. With a second root in the settings it no longer
        // describes the same folders, even though the stamp is equal, so it must not count as
        // proof that nothing changed.
        if (c.otherFolders) setRoots({appsRoot(), appPath("elsewhere")});
        // Stands for Lumo being stopped. The files and settings stay, and the catalog made next
        // has to start from them.
        dropCatalog();

        watch.stamp = c.stampAtLaunch;
        catalog().setDiscoveryServices(&watch, nullptr);
        // Steps of the earlier cases and of this case's first scan are still in the record, so the
        // checks compare with this number.
        const int before = scansSoFar();
        catalog().rescanAllAppsPrioritizingGroup(-1);
        EXPECT_EQ(scansSoFar(), before) << c.what << ": the stored catalog is shown at once";
        catalog().startSpotlightQuery();
        // The one-second limit matters for the cases that expect no scan: there the condition does
        // not come true and the wait has to end by itself.
        loop.runUntil([&] { return catalog().isFullScanTimerPending(); }, 1.0);
        EXPECT_EQ(catalog().isFullScanTimerPending(), c.schedulesScan) << c.what;
        loop.advance(5.0);
        EXPECT_EQ(scansSoFar(), before + (c.schedulesScan ? 1 : 0)) << c.what;
        catalog().startSpotlightQuery();  // the folder settings changed, say: no second look
        loop.runUntil([&] { return catalog().isFullScanTimerPending(); }, 0.2);
        EXPECT_FALSE(catalog().isFullScanTimerPending()) << c.what;
        dropCatalog();
        // The case with other folders changed the settings, so the single root is put back for the
        // next one.
        setRoots({appsRoot()});
    }
}

TEST_F(DiscoveryScanTest, QueryFollowsTheFolderSettings) {
    bundle("a/A.app");
    bundle("b/B.app");
    setRoots({appPath("a")});
    prefs.setInteger("maxFolderRecursionDepth", 3);
    catalog().setDiscoveryServices(&watch, nullptr);
    catalog().awakeFromNib();
    // The catalog starts its query on this notification; the test does not call
    // startSpotlightQuery() itself.
    NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification);
    EXPECT_EQ(watch.scope, std::vector<std::string>{appPath("a")});
    EXPECT_EQ(watch.watchedDepth, 4);  // one level past the scan, so additions there still rescan

    // Two edits in one pass of the loop: one immediate scan, and the watch follows.
    setRoots({appPath("b")});
    setRoots({appPath("a"), appPath("b")});
    // The launch did not scan and the edits are still waiting, so nothing has run before the loop
    // does.
    EXPECT_EQ(scansSoFar(), 0);
    loop.runPending();
    EXPECT_EQ(scansSoFar(), 1);
    EXPECT_EQ(names(catalog().allApps()), (std::vector<std::vector<std::string>>{{"A"}, {"B"}}));
    // The watch keeps the arguments of its latest start, so seeing both folders shows that it was
    // started again with the new scope.
    EXPECT_EQ(watch.scope, (std::vector<std::string>{appPath("a"), appPath("b")}));

    // An application found missing at launch rescans too.
    NotificationCenter::defaultCenter().post(kAppIsMissingNotification);
    // This scan runs while the notification is being posted; the loop is not pumped in between.
    EXPECT_EQ(scansSoFar(), 2);

    setRoots({});
    loop.runPending();
    EXPECT_FALSE(catalog().isQueryRunning());  // an empty scope runs no watch
}

TEST_F(DiscoveryScanTest, ScopeKeepsOnlyTopMostRootsInOrder) {
    for (const char* f : {"z", "z/inner", "a", "m/deep/er"}) folder(f);
    // The inner folder is listed before the outer one and is still dropped, so a root has to be
    // compared with later entries as well as earlier ones. The roots that remain keep the order of
    // the settings.
    setRoots({appPath("z/inner"), appPath("a"), appPath("z"), appPath("m/deep/er")});
    EXPECT_EQ(catalog().spotlightScanPaths(), (std::vector<std::string>{appPath("z"), appPath("a"), appPath("m/deep/er")}));
    // The path of the file system's root is nothing but a slash, so it must come through whole
    // although trailing slashes are dropped from other roots.
    setRoots({"/"});
    EXPECT_EQ(catalog().spotlightScanPaths(), std::vector<std::string>{"/"});
    setRoots({});
    EXPECT_TRUE(catalog().spotlightScanPaths().empty());
}

TEST_F(DiscoveryScanTest, AHugeFolderListIsWorkedOutOncePerScan) {
    bundle("Mail.app");
    std::vector<std::string> roots{appsRoot()};
    for (int i = 0; i < 400; ++i) roots.push_back(temp.file("missing/" + std::to_string(i)));
    setRoots(roots);
    // Reset right before the scan, so resolutions made while the settings were written are not
    // counted.
    fileSystem.resolveCalls = 0;
    catalog().fullScan();
    EXPECT_EQ(names(catalog().allApps1D()), std::vector<std::string>{"Mail"});
    // Once for the roots and once as each root is listed; every root's listing working
    // all the roots out again was 400 x 400 resolutions.
    EXPECT_LE(fileSystem.resolveCalls, 3 * 401);
}

TEST_F(DiscoveryScanTest, AutomaticExclusionOfKeywordAndPinnedApplications) {
    bundle("Mail.app");
    bundle("Uninstall Mail.app");
    bundle("Chess.app");
    bundle("Terminal.app");
    setRoots({appsRoot()});
    // Three forms of pinned entry: a plain path, a path behind a file prefix, and an application
    // the catalog does not hold. The final lists show that the plain path is the one that leads to
    // an exclusion.
    desktop.pinned = {appPath("Chess.app"), "file:///" + appPath("Terminal.app"), appPath("Elsewhere.app")};
    catalog().setDiscoveryServices(nullptr, &desktop);
    catalog().fullScan();
    drainIconQueue();

    // The first argument turns on the pinned applications, the second the keyword match. With both
    // off, nothing is excluded and no file is written.
    catalog().autoExcludeDockApps(false, false);
    EXPECT_TRUE(catalog().excludedApps1D().empty());
    EXPECT_FALSE(std::filesystem::exists(folders().user + "/ExcludedApplications.plist"));

    catalog().autoExcludeDockApps(false, true);
    EXPECT_EQ(names(catalog().excludedApps1D()), std::vector<std::string>{"Uninstall Mail"});
    catalog().autoExcludeDockApps(true, true);  // the keyword match is not added twice
    // Chess is appended after the earlier exclusion, so the order is that of adding and not of
    // names.
    EXPECT_EQ(names(catalog().excludedApps1D()), (std::vector<std::string>{"Uninstall Mail", "Chess"}));
    EXPECT_EQ(readFile(folders().user, "ExcludedApplications.plist"),
              Value::array({Value(appPath("Uninstall Mail.app")), Value(appPath("Chess.app"))}));
    EXPECT_EQ(names(catalog().includedApps1D()), (std::vector<std::string>{"Mail", "Terminal"}));
}

// A scan folder that goes away (taken out of the settings, or gone from disk) and comes
// back brings its applications back as the user left them: excluded ones excluded, an
// excluded favourite a favourite again, and the screen in step with the stored lists at
// every step, not only after the next rescan.
TEST_F(DiscoveryScanTest, AFolderThatGoesAndComesBackKeepsItsExclusions) {
    struct Case {
        const char* what;
        std::function<void()> takeAway, bringBack;
    };
    // The reaction to the folder settings is held back until the loop runs, so the loop is pumped
    // before the lists are looked at.
    auto rootsAndWait = [this](const std::vector<std::string>& roots) {
        setRoots(roots);
        loop.runPending();
    };
    auto rescanWithout = [this](const std::string& folderPath) {
        // Renaming keeps the bundles intact under a name outside the roots. They later return
        // under the very same paths, which is what the stored exclusions are matched by.
        std::filesystem::rename(folderPath, folderPath + ".away");
        catalog().fullScan();  // what the watch's timer runs
    };
    auto rescanWith = [this](const std::string& folderPath) {
        std::filesystem::rename(folderPath + ".away", folderPath);
        catalog().fullScan();
    };
    const Case cases[] = {
        {"taken out of the folder list and put back", [&] { rootsAndWait({appPath("a")}); },
         [&] { rootsAndWait({appPath("a"), appPath("b")}); }},
        {"put back in another place in the list", [&] { rootsAndWait({appPath("a")}); },
         [&] { rootsAndWait({appPath("b"), appPath("a")}); }},
        {"gone from disk and back, seen by the watch", [&] { rescanWithout(appPath("b")); },
         [&] { rescanWith(appPath("b")); }},
    };
    bundle("a/Mail.app");
    bundle("b/Chess.app");
    bundle("b/Go.app");
    bundle("b/Poker.app");
    for (const Case& c : cases) {
        // Clears what the previous case stored, so the rescan below finds no catalog and scans the
        // folders.
        std::filesystem::remove_all(folders().user);
        setRoots({appPath("a"), appPath("b")});
        catalog().awakeFromNib();
        catalog().rescanAllAppsPrioritizingGroup(-1);
        catalog().excludeApp(catalog().appForPath(appPath("b/Chess.app")));
        catalog().excludeApp(catalog().appForPath(appPath("b/Poker.app")));
        // Poker is excluded and then made a favourite, so it must come back in both lists, while
        // Chess comes back just as excluded.
        catalog().moveApp(catalog().appForPath(appPath("b/Poker.app")), AppGroup::Favorites, 0, kAtEnd);
        // Taken before the folder goes away. The file has to stay equal to this value at each
        // later check, even while neither excluded application can be found.
        const Value storedExclusions = readFile(folders().user, "ExcludedApplications.plist");
        const std::set<std::string> excludedPaths = pathSet(storedExclusions);
        ASSERT_EQ(excludedPaths.size(), 2u) << c.what;

        // What the grid shows as excluded is what is stored, for the applications found.
        auto screenAgreesWithFile = [&](const char* when) {
            std::set<std::string> shown, expected;
            for (const LMAppRef& app : catalog().excludedApps1D()) shown.insert(app->path());
            // Expected are the stored exclusions among the applications found now: none while just
            // Mail is there, Chess and Poker once the folder is back.
            for (const LMAppRef& app : catalog().allApps1D())
                if (excludedPaths.count(app->path())) expected.insert(app->path());
            EXPECT_EQ(shown, expected) << c.what << ", " << when;
            for (const LMAppRef& app : catalog().includedApps1D())
                EXPECT_EQ(excludedPaths.count(app->path()), 0u) << c.what << ", " << when << ": " << app->path();
            EXPECT_EQ(readFile(folders().user, "ExcludedApplications.plist"), storedExclusions) << c.what << ", " << when;
        };

        c.takeAway();
        EXPECT_EQ(names(catalog().allApps1D()), std::vector<std::string>{"Mail"}) << c.what;
        screenAgreesWithFile("while the folder is away");
        c.bringBack();
        EXPECT_EQ(catalog().allApps1D().size(), 4u) << c.what;
        screenAgreesWithFile("once it is back");
        EXPECT_EQ(names(catalog().excludedApps1D()), (std::vector<std::string>{"Chess", "Poker"})) << c.what;
        EXPECT_EQ(names(catalog().includedApps1D()), (std::vector<std::string>{"Go", "Mail"})) << c.what;
        EXPECT_EQ(names(catalog().userApps1D()), std::vector<std::string>{"Poker"}) << c.what;
        // The next case wipes the stored files, so it needs a new catalog that remembers nothing
        // of this one.
        dropCatalog();
    }
}

// Edits made while the catalog could not be saved are the newest the user made: a scan
// after the folder can be written again keeps them, not the older files.
TEST_F(DiscoveryScanTest, AScanKeepsEditsThatCouldNotBeSaved) {
    bundle("A.app");
    bundle("B.app");
    setRoots({appsRoot()});
    catalog().rescanAllAppsPrioritizingGroup(-1);
    catalog().excludeApp(catalog().appForPath(appPath("B.app")));
    // B is now an excluded favourite both in memory and on disk. The edits below change just the
    // memory, so the two disagree when the scan runs.
    catalog().moveApp(catalog().appForPath(appPath("B.app")), AppGroup::Favorites, 0, kAtEnd);
    ASSERT_EQ(pathSet(readFile(folders().user, "ExcludedApplications.plist")), std::set<std::string>{appPath("B.app")});

    // The data folder turns into a file for a while: nothing can be written.
    const std::string dataFolder = temp.file("user");
    // With a plain file in the folder's place, no path beneath it can be created. The real folder
    // is kept aside with the older lists in it.
    std::filesystem::rename(dataFolder, dataFolder + ".kept");
    { std::ofstream(dataFolder) << "not a folder"; }
    catalog().includeApp(catalog().appForPath(appPath("B.app")));
    catalog().excludeApp(catalog().appForPath(appPath("A.app")));
    // Index 0 puts A in front of B, which gives the favourites an order that the stored files do
    // not have.
    catalog().moveApp(catalog().appForPath(appPath("A.app")), AppGroup::Favorites, 0, 0);
    // The plain file has to go first, because a folder cannot be renamed onto a file.
    std::filesystem::remove(dataFolder);
    std::filesystem::rename(dataFolder + ".kept", dataFolder);

    catalog().fullScan();
    EXPECT_EQ(names(catalog().excludedApps1D()), std::vector<std::string>{"A"});
    EXPECT_EQ(names(catalog().includedApps1D()), std::vector<std::string>{"B"});
    EXPECT_EQ(names(catalog().userApps()), (std::vector<std::vector<std::string>>{{"A", "B"}}));
}

TEST(LMNodeTest, PrefixTreeNodes) {
    LMNode root;
    EXPECT_EQ(root.name(), "empty");
    EXPECT_TRUE(root.isRoot());
    EXPECT_TRUE(root.isLeaf());
    // An empty name is refused: the caller gets null and the node stays a leaf.
    EXPECT_EQ(root.addChildWithName(""), nullptr);
    EXPECT_TRUE(root.isLeaf());

    LMNode* usr = root.addChildWithName("usr");
    ASSERT_NE(usr, nullptr);
    EXPECT_EQ(root.addChildWithName("usr"), usr);  // the existing child, not a second one
    LMNode* opt = root.addChildWithName("opt");
    EXPECT_EQ(root.children(), (std::vector<LMNode*>{usr, opt}));
    EXPECT_FALSE(root.isLeaf());
    EXPECT_FALSE(usr->isRoot());
    EXPECT_EQ(usr->parent(), &root);

    // These two nodes name a parent but are not added to its children, which is why the
    // description at the end still counts two.
    LMNode twin("usr", &root);
    LMNode stranger("usr", opt);
    // Nodes are equal when both the name and the parent agree. The stranger has the same name
    // under another parent, and opt has the same parent but another name.
    EXPECT_TRUE(usr->isEqual(&twin));
    EXPECT_FALSE(usr->isEqual(&stranger));
    EXPECT_FALSE(usr->isEqual(opt));
    EXPECT_FALSE(usr->isEqual(nullptr));
    // Equal nodes must have equal hashes, or a hashed container would not find one by the other.
    EXPECT_EQ(usr->hash(), twin.hash());

    char expected[128];
    // The expected text is built with the same pointer format at run time, because addresses
    // change between runs and the C library decides how a null pointer is printed.
    std::snprintf(expected, sizeof expected, "self:%p name:empty parent:%p numChildren:2", static_cast<void*>(&root),
                  static_cast<void*>(nullptr));
    EXPECT_EQ(root.description(), expected);
}

}  // namespace
}  // namespace lumo
