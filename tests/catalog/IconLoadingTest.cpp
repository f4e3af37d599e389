// Icon loads: the per-record step, the shared queue (at most 8 at once, first
// in first out, results on the main thread), the catalog's load orders and the
// colour re-sort timer.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "fakes/CatalogFixture.h"
#include "catalog/IconLoadOperation.h"
#include "fakes/ChangeCounter.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/PixelBufferPool.h"
#include "support/PreferenceKeys.h"
#include "support/ThreadPriority.h"

namespace lumo::testing {
namespace {

class IconLoading : public CatalogFixture {
protected:
    LMAppRef record(const std::string& path) { return LMApp::make(path, services); }
    static ColorSortParams params(std::uint64_t size) {
        ColorSortParams p;
        p.iconSize = size;
        return p;
    }
    int iconChanges(const std::function<void()>& action) {
        int count = 0;
        NotificationCenter::defaultCenter().addObserver(&count, kAppIconChangedNotification,
                                                        [&](const Notification&) { ++count; });
        action();
        drainIconQueue();
        NotificationCenter::defaultCenter().removeObserver(&count);
        return count;
    }
};

TEST_F(IconLoading, MissingBundleGetsNotFoundAndItsLetters) {
    LMAppRef app = record(appPath("Adobe Photoshop.app"));
    app->setIconParameters(params(64));
    drainIconQueue();
    EXPECT_FALSE(app->isPathValid());
    EXPECT_EQ(app->icon(), LMApp::notFoundImage());
    EXPECT_EQ(app->letters(), "ap");
    EXPECT_EQ(app->colorSortParams().iconSize, 64u);
    EXPECT_TRUE(icons.started().empty());
}

TEST_F(IconLoading, LargeRequestsAreRenderedAt128ButRemembered) {
    LMAppRef app = record(bundle("Big.app"));
    app->setIconParameters(params(512));
    drainIconQueue();
    EXPECT_TRUE(app->isPathValid());
    ASSERT_TRUE(app->hasLoadedIcon());
    ASSERT_TRUE(app->icon()->bitmap());
    EXPECT_EQ(app->icon()->bitmap()->width(), 128);
    EXPECT_EQ(app->icon()->bitmap()->height(), 128);
    EXPECT_EQ(icons.sizes(), std::vector<int>{128});
    EXPECT_EQ(app->colorSortParams().iconSize, 512u);
    EXPECT_NE(app->fileID(), 0u);
}

TEST_F(IconLoading, IconOfAnotherSizeIsFittedToTheSquare) {
    icons.answerSize = 256;
    LMAppRef app = record(bundle("Odd.app"));
    app->setIconParameters(params(32));
    drainIconQueue();
    ASSERT_TRUE(app->hasLoadedIcon());
    EXPECT_EQ(app->icon()->bitmap()->width(), 32);
    const std::uint8_t* px = app->icon()->bitmap()->pixel(5, 5);
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[3], 255);
}

TEST_F(IconLoading, CurrentIconIsNotReadAgainButItsColoursAre) {
    LMAppRef app = record(bundle("Mail.app"));
    app->setIconParameters(params(64));
    drainIconQueue();
    ImageRef first = app->icon();
    ColorSortParams changed = params(64);
    changed.wrapHue = 0.3f;
    EXPECT_EQ(iconChanges([&] { app->setIconParameters(changed); }), 1);
    EXPECT_EQ(icons.started().size(), 1u) << "same size and same file: no new read";
    EXPECT_EQ(app->icon(), first);
    EXPECT_FLOAT_EQ(app->colorSortParams().wrapHue, 0.3f);

    app->setIconParameters(params(32));  // a new size reads the icon again
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 2u);

    app->resetIconToDot();
    EXPECT_EQ(app->fileID(), 0u);
    EXPECT_EQ(app->icon(), LMApp::dotImage());
    app->setIconParameters(params(32));
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 3u) << "after a reset the icon is read again";
}

TEST_F(IconLoading, UnreadableIconIsLoggedAndOtherLoadsContinue) {
    IconLoader::sharedIconLoader().skipped().report();  // what earlier tests left uncounted
    LogCapture log;
    const std::string broken = bundle("Broken.app");
    icons.withoutIcon.insert(broken);
    LMAppRef bad = record(broken), good = record(bundle("Good.app"));
    bad->setIconParameters(params(64));
    good->setIconParameters(params(64));
    drainIconQueue();
    EXPECT_EQ(bad->icon(), LMApp::notFoundImage());
    EXPECT_TRUE(log.contains("setIcon: Error loading icon for path: " + broken));
    EXPECT_TRUE(good->hasLoadedIcon());

    // Every change of the running list asks again: the log says it once per record, even
    // when the count of missing icons is reported in between.
    for (int i = 0; i < 5; ++i) {
        IconLoader::sharedIconLoader().skipped().report();
        bad->setIconParameters(params(64));
        drainIconQueue();
    }
    EXPECT_EQ(log.count("Error loading icon for path: " + broken), 1u);
    EXPECT_EQ(log.count("Skipped"), 0u) << "nothing more was counted";
    EXPECT_EQ(bad->icon(), LMApp::notFoundImage());
    // Once the icon is there and lost again, that is news again.
    icons.withoutIcon.erase(broken);
    bad->resetIconToDot();
    bad->setIconParameters(params(64));
    drainIconQueue();
    ASSERT_TRUE(bad->hasLoadedIcon());
    icons.withoutIcon.insert(broken);
    IconLoader::sharedIconLoader().skipped().report();
    bad->resetIconToDot();
    bad->setIconParameters(params(64));
    drainIconQueue();
    EXPECT_EQ(log.count("Error loading icon for path: " + broken), 2u);
}

TEST_F(IconLoading, ManyEntriesWithoutAnIconAreOneExampleAndOneCount) {
    IconLoader::sharedIconLoader().skipped().report();  // what earlier tests left uncounted
    LogCapture log;
    catalog().awakeFromNib();  // the catalog reports what its loads could not find once they settle
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) paths.push_back(bundle("Bare" + std::to_string(i) + ".app"));
    icons.withoutIcon.insert(paths.begin(), paths.end());  // before any worker reads it
    std::vector<LMAppRef> apps;
    for (const std::string& path : paths) {
        apps.push_back(record(path));
        apps.back()->setIconParameters(params(32));
    }
    drainIconQueue();
    EXPECT_EQ(log.count("Error loading icon for path"), 1u) << "one example";
    EXPECT_EQ(log.count("Skipped"), 0u) << "the count waits for the icons to settle";
    loop.advance(1.0);
    EXPECT_EQ(log.count("300 applications have no icon and are shown with a placeholder."), 1u);
    for (const LMAppRef& app : apps) EXPECT_EQ(app->icon(), LMApp::notFoundImage());
}

// At a start the stored catalog's records and the scan's can both load the icon of one
// application: the count is of applications.
TEST_F(IconLoading, TwoRecordsOfOneApplicationWithoutAnIconCountOnce) {
    IconLoader::sharedIconLoader().skipped().report();  // what earlier tests left uncounted
    LogCapture log;
    std::vector<std::string> paths = {bundle("Bare.app"), bundle("Plain.app")};
    icons.withoutIcon.insert(paths.begin(), paths.end());
    std::vector<LMAppRef> apps;
    for (int copy = 0; copy < 2; ++copy)
        for (const std::string& path : paths) {
            apps.push_back(record(path));
            apps.back()->setIconParameters(params(32));
        }
    drainIconQueue();
    IconLoader::sharedIconLoader().skipped().report();
    EXPECT_EQ(log.count("2 applications have no icon and are shown with a placeholder."), 1u);
    EXPECT_EQ(log.count("Error loading icon for path"), 1u);
}

TEST_F(IconLoading, EmptyBitmapCannotBeMade) {
    LogCapture log;
    LMAppRef app = record(bundle("Zero.app"));
    app->setIconParameters(params(0));
    drainIconQueue();
    EXPECT_EQ(app->icon(), LMApp::notFoundImage());
    EXPECT_TRUE(log.contains("Error loading icon for path") ||
                log.contains("Needed to resample the bitmap image, but couldn't create a new bitmap image in"));
}

TEST_F(IconLoading, QueueRunsAtMostEightInOrderAndDeliversOnTheMainThread) {
    std::vector<LMAppRef> apps;
    for (int i = 0; i < 100; ++i) apps.push_back(record(bundle("App" + std::to_string(i) + ".app")));
    std::vector<std::string> expectedOrder;
    for (const LMAppRef& app : apps) expectedOrder.push_back(app->path());

    const std::thread::id mainThread = std::this_thread::get_id();
    int deliveries = 0;
    bool allOnMain = true;
    NotificationCenter::defaultCenter().addObserver(this, kAppIconChangedNotification, [&](const Notification&) {
        ++deliveries;
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
    });

    icons.closeGate();
    for (const LMAppRef& app : apps) app->setIconParameters(params(16));
    const bool eightRunning = loop.runUntil([&] { return icons.active() == 8; });
    // While the first loads are held, nothing later in the queue may start: first in, first out.
    std::vector<std::string> firstStarted = icons.started();
    const std::size_t queued = IconLoader::sharedIconLoader().queue().operationCount();
    icons.openGate();
    ASSERT_TRUE(eightRunning);
    drainIconQueue();
    NotificationCenter::defaultCenter().removeObserver(this);

    EXPECT_EQ(queued, 100u);
    std::sort(firstStarted.begin(), firstStarted.end());
    std::vector<std::string> firstQueued(expectedOrder.begin(), expectedOrder.begin() + 8);
    std::sort(firstQueued.begin(), firstQueued.end());
    EXPECT_EQ(firstStarted, firstQueued);
    EXPECT_EQ(icons.peak(), 8);
    EXPECT_EQ(icons.started().size(), 100u) << "one load per record";
    EXPECT_EQ(deliveries, 100);
    EXPECT_TRUE(allOnMain);
    for (const LMAppRef& app : apps) EXPECT_TRUE(app->hasLoadedIcon());
    EXPECT_LE(IconLoader::sharedIconLoader().queue().peakConcurrency(), IconLoader::kMaxConcurrentLoads);
}

// The program ends while icons load: the loads not started are dropped, the running
// ones finish (their icons taken on this thread), and after that no load touches the
// provider, which the program is about to destroy.
TEST_F(IconLoading, CancellingAllLoadsLeavesNoneRunning) {
    std::vector<LMAppRef> apps;
    for (int i = 0; i < 40; ++i) apps.push_back(record(bundle("App" + std::to_string(i) + ".app")));
    icons.closeGate();
    for (const LMAppRef& app : apps) app->setIconParameters(params(16));
    ASSERT_TRUE(loop.runUntil([&] { return icons.active() == 8; }));

    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        icons.openGate();
    });
    IconLoader::sharedIconLoader().cancelAllLoads();
    opener.join();
    EXPECT_EQ(IconLoader::sharedIconLoader().queue().operationCount(), 0u);
    EXPECT_EQ(IconLoader::sharedIconLoader().handOver().pendingCount(), 0u);
    std::size_t loaded = 0;
    for (const LMAppRef& app : apps) loaded += app->hasLoadedIcon() ? 1 : 0;
    EXPECT_EQ(loaded, 8u) << "the eight running loads delivered; the rest never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(icons.started().size(), 8u);
}

// The workers give way to the main thread that takes their icons.
TEST_F(IconLoading, WorkersRunAtBackgroundPriority) {
    std::atomic<int> workerNiceness{-100};
    IconLoader::sharedIconLoader().queue().addOperation([&] { workerNiceness = currentThreadNiceness(); });
    drainIconQueue();
    EXPECT_EQ(std::max(kBackgroundNiceness, currentThreadNiceness()), workerNiceness.load());
}

// A long catalog-wide load hands over the icons that are ready between its records:
// the workers done with their first icons need not wait until every load is queued.
TEST_F(IconLoading, IconsReadyDuringALongLoadAreHandedOverBeforeItEnds) {
    AppList apps;
    for (int i = 0; i < 100; ++i) apps.push_back(record(bundle("App" + std::to_string(i) + ".app")));
    // The main thread stops at the 41st record until an icon waits for it.
    IconHandOver& handOver = IconLoader::sharedIconLoader().handOver();
    bool iconWaited = false;
    fileSystem.beforeFileNumber = [&, holdAt = apps[40]->path()](const std::string& path) {
        if (path != holdAt) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handOver.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        iconWaited = handOver.pendingCount() > 0;
    };
    catalog().loadIconsForApps(apps);
    fileSystem.beforeFileNumber = nullptr;
    ASSERT_TRUE(iconWaited);
    const auto withIcons = std::count_if(apps.begin(), apps.end(), [](const LMAppRef& a) { return a->hasLoadedIcon(); });
    EXPECT_GT(withIcons, 0) << "handed over during the load, before the run loop ran";
    drainIconQueue();
    for (const LMAppRef& app : apps) EXPECT_TRUE(app->hasLoadedIcon());
}

// A catalog of thousands is queued in turns of the run loop: the records on screen
// (even more than a batch of them) and a first batch at once, the rest behind them in
// order, each once, with whatever else waits for the loop (a frame) let through between.
TEST_F(IconLoading, ALongLoadQueuesWhatIsOnScreenAtOnceAndTheRestInLaterTurns) {
    LMAppManager& cat = catalog();
    AppList apps;
    for (int i = 0; i < 700; ++i) apps.push_back(cat.appForPath(bundle("App" + std::to_string(i) + ".app")));
    cat.setAllApps({apps});
    const AppList onScreen(apps.end() - 300, apps.end());
    cat.setShownAppsSource([&] { return onScreen; });

    cat.loadAllIconsPrioritizingGroup(AppGroup::Total);
    EXPECT_EQ(cat.iconLoadsWaiting(), 400u) << "the 300 on screen are queued at once";
    ASSERT_TRUE(cat.waitForQueuedIcons(10));  // no turn of the loop meanwhile: the rest waits
    for (const LMAppRef& app : onScreen) EXPECT_TRUE(app->hasLoadedIcon()) << app->path();
    for (std::size_t i = 0; i < 400; ++i) EXPECT_FALSE(apps[i]->hasLoadedIcon()) << apps[i]->path();
    std::size_t waitingWhenAFrameRan = 0;
    loop.performOnMain([&] { waitingWhenAFrameRan = cat.iconLoadsWaiting(); }, false);
    drainIconQueue();
    EXPECT_GT(waitingWhenAFrameRan, 0u) << "a frame posted meanwhile runs before the last batch";
    EXPECT_LT(waitingWhenAFrameRan, 400u) << "and after the first";

    std::vector<std::string> started = icons.started(), expected;
    for (const LMAppRef& app : apps) expected.push_back(app->path());
    std::sort(started.begin(), started.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(started, expected) << "each once";
    for (const LMAppRef& app : apps) EXPECT_TRUE(app->hasLoadedIcon()) << app->path();
    cat.setShownAppsSource(nullptr);
}

// The records still waiting are queued with the parameters of the newest load, not
// the ones current when they were first asked for, and keep their place.
TEST_F(IconLoading, RecordsLeftWaitingTakeTheNewestParameters) {
    LMAppManager& cat = catalog();
    AppList apps;
    for (int i = 0; i < 600; ++i) apps.push_back(cat.appForPath(bundle("App" + std::to_string(i) + ".app")));
    prefs.setInteger(kMaximumIconSizeKey, 32);
    cat.loadIconsForApps(apps);
    const std::size_t waiting = cat.iconLoadsWaiting();
    ASSERT_EQ(waiting, apps.size() - IconLoadBacklog::kRecordsPerBatch);
    prefs.setInteger(kMaximumIconSizeKey, 64);
    cat.loadIconsForApps(apps);
    EXPECT_EQ(cat.iconLoadsWaiting(), waiting) << "none waits twice";
    drainIconQueue();
    for (const LMAppRef& app : apps) {
        ASSERT_TRUE(app->hasLoadedIcon());
        EXPECT_EQ(app->colorSortParams().iconSize, 64u) << app->path();
    }
    EXPECT_EQ(icons.started().size(), 2 * IconLoadBacklog::kRecordsPerBatch + waiting)
        << "the first batch twice, the waiting ones once";
}

// The catalog may go while records wait for their turn (the program quits at start-up).
TEST_F(IconLoading, ACatalogGoneBeforeItsNextTurnQueuesNoMore) {
    AppList apps;
    for (int i = 0; i < 600; ++i) apps.push_back(catalog().appForPath(bundle("App" + std::to_string(i) + ".app")));
    catalog().loadIconsForApps(apps);
    manager.reset();
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), IconLoadBacklog::kRecordsPerBatch);
}

TEST_F(IconLoading, LoadAllPrioritizesTheGroupOnScreen) {
    LMAppManager& cat = catalog();
    LMAppRef z = cat.appForPath(bundle("Z.app")), e = cat.appForPath(bundle("E.app")),
             b = cat.appForPath(bundle("B.app")), f = cat.appForPath(bundle("F.app"));
    cat.setAllApps({{z, e, b}});
    cat.excludeApp(e);
    cat.moveApp(f, AppGroup::Favorites, kAtEnd, kAtEnd);
    cat.loadAllIconsPrioritizingGroup(AppGroup::Total);
    drainIconQueue();
    ASSERT_EQ(icons.started().size(), 4u) << "every record of the catalog once";

    // Loaded icons are current, so each record's step announces its colours at once,
    // in the order the records are visited.
    struct Case {
        std::int64_t group;
        LMAppRef first;
    };
    const Case cases[] = {{AppGroup::Running, b},      {AppGroup::Included, b},      {AppGroup::IncludedFlat, b},
                          {AppGroup::Excluded, e},     {AppGroup::ExcludedFlat, e},  {AppGroup::Total, z},
                          {AppGroup::TotalFlat, z},    {AppGroup::Missing, b},       {AppGroup::Favorites, f},
                          {AppGroup::FavoritesFlat, f}, {42, b}};
    for (const Case& c : cases) {
        std::vector<const void*> visited;
        NotificationCenter::defaultCenter().addObserver(&visited, kAppIconChangedNotification,
                                                        [&](const Notification& n) { visited.push_back(n.object); });
        cat.loadAllIconsPrioritizingGroup(c.group);
        NotificationCenter::defaultCenter().removeObserver(&visited);
        ASSERT_EQ(visited.size(), 4u) << "group " << c.group;
        EXPECT_EQ(visited.front(), c.first.get()) << "group " << c.group;
    }
    EXPECT_EQ(icons.started().size(), 4u);
}

TEST_F(IconLoading, ClearReloadsEveryIcon) {
    LMAppManager& cat = catalog();
    cat.setAllApps({{cat.appForPath(bundle("A.app")), cat.appForPath(bundle("B.app"))}});
    cat.loadIconsForApps(cat.allApps1D());
    drainIconQueue();
    cat.loadIconsForApps(cat.allApps1D());
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 2u);
    cat.clearIconsForAllApps();
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 4u);
    cat.loadIconsForApps(AppList{});
    cat.loadIconsForApps(AppColumns{});
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 4u);
}

// A reload makes the same bitmaps again: they take the memory of the ones given up
// (fresh memory costs more than the decoding on some machines), and what nobody took
// is freed when the last load has run, also when some loads found no icon.
TEST_F(IconLoading, ClearReloadsIntoTheMemoryOfTheIconsItGaveUp) {
    LMAppManager& cat = catalog();
    AppList apps;
    for (int i = 0; i < 30; ++i) apps.push_back(cat.appForPath(bundle("App" + std::to_string(i) + ".app")));
    cat.setAllApps({apps});
    cat.loadIconsForApps(cat.allApps1D());
    drainIconQueue();
    std::set<const std::uint8_t*> given;
    for (const LMAppRef& app : apps) {
        ASSERT_TRUE(app->hasLoadedIcon());
        given.insert(app->icon()->bitmap()->data());
    }
    icons.withoutIcon.insert(apps.back()->path());

    cat.clearIconsForAllApps();
    drainIconQueue();
    std::size_t reused = 0;
    for (std::size_t i = 0; i + 1 < apps.size(); ++i) {
        ASSERT_TRUE(apps[i]->hasLoadedIcon());
        reused += given.count(apps[i]->icon()->bitmap()->data());
    }
    EXPECT_EQ(reused, apps.size() - 1);
    EXPECT_EQ(apps.back()->icon(), LMApp::notFoundImage());
    EXPECT_FALSE(PixelBufferPool::shared().isOpen());
    EXPECT_EQ(PixelBufferPool::shared().keptCount(), 0u) << "the icon not made again is freed";
}

TEST_F(IconLoading, ParametersComeFromThePreferences) {
    LMAppManager& cat = catalog();
    ColorSortParams defaults = cat.iconParametersFromPreferences();
    EXPECT_EQ(defaults.iconSize, 64u);
    EXPECT_FLOAT_EQ(defaults.colorFraction, 0.05f);
    EXPECT_FLOAT_EQ(defaults.colorfulness, 0.14f);
    EXPECT_FLOAT_EQ(defaults.lightness, 0.02f);
    EXPECT_FLOAT_EQ(defaults.wrapHue, 0.0f);
    EXPECT_FALSE(defaults.sortGrayBySecColor);
    prefs.setInteger("maximumIconSize", 512);
    prefs.setDouble("colorSortWrapHue", 0.5);
    prefs.setBool("colorSortGraysBySecondaryColor", true);
    ColorSortParams set = cat.iconParametersFromPreferences();
    EXPECT_EQ(set.iconSize, 512u);
    EXPECT_FLOAT_EQ(set.wrapHue, 0.5f);
    EXPECT_TRUE(set.sortGrayBySecColor);
}

// A hand-edited file can hold a size the preferences never offer: icons are still
// loaded, at the smallest size the grid draws.
TEST_F(IconLoading, ASizeBelowTheSmallestLoadsTheSmallest) {
    LMAppManager& cat = catalog();
    for (std::int64_t stored : {-3, 0, 15}) {
        prefs.setInteger("maximumIconSize", stored);
        EXPECT_EQ(cat.iconParametersFromPreferences().iconSize, 16u) << stored;
    }
}

class ColourResort : public CatalogFixture {};

TEST_F(ColourResort, OneSortOneSecondAfterTheLastIconChange) {
    LMAppManager& cat = catalog();
    cat.awakeFromNib();
    cat.setAllApps({{cat.appForPath("/x/B.app"), cat.appForPath("/x/A.app")}});
    ChangeCounter counter(cat, {kAllAppsKey});
    struct Case {
        std::int64_t order;
        int sorts;
    };
    for (const Case& c : {Case{2, 1}, Case{1, 0}}) {
        prefs.setInteger("groupContentsSortOrder", c.order);
        const int before = counter.count(kAllAppsKey);
        LMAppRef app = cat.allApps1D().front();
        for (int i = 0; i < 3; ++i) {
            NotificationCenter::defaultCenter().post(kAppIconChangedNotification, app.get());
            loop.advance(0.6);
        }
        EXPECT_TRUE(cat.isColorSortTimerPending());
        loop.advance(0.5);
        EXPECT_FALSE(cat.isColorSortTimerPending());
        EXPECT_EQ(counter.count(kAllAppsKey) - before, c.sorts) << "order " << c.order;
    }
    // A notification without an object cancels the pending sort and starts none.
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, cat.allApps1D().front().get());
    NotificationCenter::defaultCenter().post(kAppIconChangedNotification, nullptr);
    EXPECT_FALSE(cat.isColorSortTimerPending());
}

}  // namespace
}  // namespace lumo::testing
