// The Running group and the front-application order, driven through the fake
// workspace's launched, terminated and front-switched events.

#include <gtest/gtest.h>

#include "fakes/CatalogFixture.h"
#include "fakes/ChangeCounter.h"
#include "support/Log.h"

namespace lumo::testing {
namespace {

using Names = std::vector<std::string>;

// Adds the start sequences shared by the tests below. The fixture creates the catalog at the first
// call of catalog(), so a test sets up the workspace, or takes it away, before that call if
// creation is meant to see it.
class RunningApps : public CatalogFixture {
protected:
    // awakeFromNib() is the step that sets the workspace's event handlers, so a test has to go
    // through here before it fires launched, terminated or front-switched events.
    LMAppManager& awake() {
        catalog().awakeFromNib();
        return catalog();
    }
    // A start showing a stored catalog of 21 bundles, the last by name running,
    // before the desktop knows its windows; the icon loads are held at the provider's gate.
    std::string startHeldBeforeTheDesktopKnows(std::int64_t groupShown) {
        // The stored file is an array of groups, here a single one. The two-digit names App10 to
        // App29 keep name order equal to number order, and Zed sorts behind them, so without
        // priority its icon would be the 21st to load.
        ValueArray stored;
        for (int i = 0; i < 20; ++i) stored.push_back(Value(bundle("App" + std::to_string(10 + i) + ".app")));
        const std::string running = bundle("Zed.app");
        stored.push_back(Value(running));
        writeFile(folders().user, "AllApplications.plist", Value::array({Value(std::move(stored))}));
        // Set before awake(): with the desktop already knowing its windows, the start would take
        // the running list at once and there would be nothing to wait for.
        workspace.runningKnown = false;
        workspace.addRunning(running);
        awake();
        // The gate closes before the rescan queues its loads. Those that start then stay active,
        // and the test can see which ones came first.
        icons.closeGate();
        catalog().rescanAllAppsPrioritizingGroup(groupShown);
        return running;
    }
    // Eight icon loads run at once, and while the gate is closed they hold their places, so what
    // has started by then is exactly the first batch. The result is also false when eight loads
    // never became active.
    bool startedAmongTheFirstEight(const std::string& path) {
        const bool eightRunning = loop.runUntil([&] { return icons.active() == 8; });
        // Copied before the gate opens, since the remaining loads start afterwards and the list
        // would then contain the path whatever its priority. The queue is drained in either case,
        // so no load is left blocked at the gate.
        const auto first = icons.started();
        icons.openGate();
        drainIconQueue();
        return eightRunning && std::find(first.begin(), first.end(), path) != first.end();
    }
};

// Of four processes two become records: the one added with false and the one with an empty path
// are left out. There is no awake() here, so the read itself fills the list, in the order of
// adding (Zed before Abe) and not by name.
TEST_F(RunningApps, FirstReadFillsTheListWithRegularApplicationsOnly) {
    workspace.addRunning("/x/Zed.app");
    workspace.addRunning("/x/Helper.app", false);
    workspace.addRunning("");  // no bundle location
    workspace.addRunning("/x/Abe.app");
    EXPECT_EQ(names(catalog().runningApps()), (Names{"Zed", "Abe"}));
    EXPECT_EQ(catalog().launchedLMApps().size(), 2u);
}

// No event is fired and awakeFromNib() is not called, so the name can only come from what creation
// read of the workspace.
TEST_F(RunningApps, CreationRemembersTheFrontApplication) {
    workspace.addRunning("/x/Terminal.app");
    workspace.bringToFront("/x/Terminal.app");
    EXPECT_EQ(names(catalog().frontApps()), Names{"Terminal"});
}

// Right after start the desktop may still be matching its windows to entries:
// what the first frame reads must not ask it, and the lists fill when it knows.
TEST_F(RunningApps, BeforeTheDesktopKnowsItsWindowsNothingAsksAndTheListsFillWhenItDoes) {
    workspace.runningKnown = false;
    workspace.addRunning("/x/Zed.app");
    workspace.addRunning("/x/Abe.app");
    workspace.bringToFront("/x/Abe.app");
    LMAppManager& cat = awake();
    ChangeCounter counter(cat, {kRunningAppsKey});
    cat.runningAppsListDidChange();  // as a rescan does

    // runningAppsKnownSoFar() hands out what is there already. runningApps() would not do here: it
    // waits for the desktop and would itself put the question that the count below expects to be
    // absent.
    EXPECT_TRUE(cat.runningAppsKnownSoFar().empty());
    EXPECT_TRUE(cat.frontApps().empty());
    EXPECT_EQ(workspace.runningListQuestions + workspace.frontQuestions, 0);
    EXPECT_EQ(counter.count(kRunningAppsKey), 0);

    // becomeKnown() also sends the news, which the catalog answers by filling both lists. Two
    // applications arrive together, yet observers get a single change notice.
    workspace.becomeKnown();
    EXPECT_EQ(names(cat.runningAppsKnownSoFar()), (Names{"Zed", "Abe"}));
    EXPECT_EQ(names(cat.frontApps()), Names{"Abe"}) << "the front application at start, remembered now";
    EXPECT_EQ(counter.count(kRunningAppsKey), 1);
}

// The flag is set directly rather than through becomeKnown(), so no news follows. awakeFromNib()
// has to find out by itself that the desktop knows its windows by now, or the front application
// would stay forgotten.
TEST_F(RunningApps, TheFrontApplicationIsRememberedWhenItBecameKnownBeforeTheEventsWereSet) {
    workspace.runningKnown = false;
    workspace.addRunning("/x/Terminal.app");
    workspace.bringToFront("/x/Terminal.app");
    catalog();
    EXPECT_EQ(workspace.runningListQuestions + workspace.frontQuestions, 0) << "creation asks nothing yet";
    workspace.runningKnown = true;  // its news went out before the catalog listened
    EXPECT_EQ(names(awake().frontApps()), Names{"Terminal"});
}

TEST_F(RunningApps, AStartShowingTheRunningGroupWaitsForItAndLoadsItsIconsFirst) {
    const std::string running = startHeldBeforeTheDesktopKnows(AppGroup::Running);
    EXPECT_EQ(names(catalog().runningAppsKnownSoFar()), Names{"Zed"});
    EXPECT_TRUE(startedAmongTheFirstEight(running)) << "queued behind the other twenty";
    // Both counts are taken after the first loads have drained, so whatever becomeKnown() sets off
    // would show as a difference.
    const int questions = workspace.runningListQuestions;
    const std::size_t loads = icons.started().size();
    workspace.becomeKnown();
    drainIconQueue();
    EXPECT_EQ(workspace.runningListQuestions, questions) << "the list taken while waiting is current";
    EXPECT_EQ(icons.started().size(), loads) << "no icon read again";
}

// The counterpart of the test above: with a different group on show the rescan puts no question,
// and the list stays empty until the desktop's news fills it.
TEST_F(RunningApps, AStartShowingAnotherGroupLeavesTheRunningListForLater) {
    const std::string running = startHeldBeforeTheDesktopKnows(AppGroup::Included);
    EXPECT_TRUE(catalog().runningAppsKnownSoFar().empty());
    EXPECT_EQ(workspace.runningListQuestions + workspace.frontQuestions, 0);
    icons.openGate();
    drainIconQueue();
    workspace.becomeKnown();
    EXPECT_EQ(names(catalog().runningAppsKnownSoFar()), Names{"Zed"});
    drainIconQueue();
    EXPECT_TRUE(catalog().runningApps().front()->hasLoadedIcon());
}

TEST_F(RunningApps, TheRunningGroupItselfWaitsForTheDesktop) {
    workspace.runningKnown = false;
    workspace.addRunning("/x/Zed.app");
    EXPECT_EQ(names(awake().runningApps()), Names{"Zed"}) << "a group shown must be whole";
}

TEST_F(RunningApps, LaunchOrderOrSortOrder) {
    LMAppManager& cat = awake();
    workspace.addRunning("/x/Zed.app");
    // Read once before the counter exists, so that the first filling of the list is not counted
    // and the single notice below belongs to the launch.
    cat.runningApps();
    ChangeCounter counter(cat, {kRunningAppsKey});
    workspace.addRunning("/x/Abe.app");
    workspace.fireLaunched();
    EXPECT_EQ(names(cat.runningApps()), (Names{"Zed", "Abe"})) << "a new application at the end";
    EXPECT_EQ(counter.count(kRunningAppsKey), 1);
    // No event follows the change of preference: the next read of the list already applies the new
    // order.
    prefs.setBool("sortRunningByLaunchOrder", false);
    EXPECT_EQ(names(cat.runningApps()), (Names{"Abe", "Zed"}));
    workspace.addRunning("/x/Max.app");
    workspace.fireLaunched();
    EXPECT_EQ(names(cat.runningApps()), (Names{"Abe", "Max", "Zed"})) << "at its sorted place";
}

TEST_F(RunningApps, RecordsAreKeptAcrossRebuildsWithTheirIcons) {
    LMAppManager& cat = awake();
    const std::string path = bundle("Kept.app");
    workspace.addRunning(path);
    // No launched event was fired for this application, so the catalog is told directly to take
    // the list again.
    cat.runningAppsListDidChange();
    drainIconQueue();
    LMAppRef kept = cat.runningApps().front();
    ASSERT_TRUE(kept->hasLoadedIcon());
    ImageRef icon = kept->icon();
    workspace.addRunning(bundle("New.app"));
    workspace.fireLaunched();
    EXPECT_EQ(cat.runningApps().front(), kept);
    EXPECT_EQ(kept->icon(), icon) << "no placeholder flash";
    drainIconQueue();
    EXPECT_EQ(icons.started().size(), 2u) << "the kept record's icon is not read again";
}

// The running list reuses the catalog's record for a path, which the pointer comparison proves.
// isAppRunning() goes by path instead: a separate record made with a trailing slash still matches,
// and null is simply not running.
TEST_F(RunningApps, RunningRecordsAreTheCatalogsOwnWhenItHasThem) {
    LMAppManager& cat = awake();
    LMAppRef mail = cat.appForPath("/x/Mail.app");
    cat.setAllApps({{mail}});
    workspace.addRunning("/x/Mail.app");
    cat.runningAppsListDidChange();
    EXPECT_EQ(cat.runningApps().front(), mail);
    EXPECT_TRUE(cat.isAppRunning(mail));
    EXPECT_TRUE(cat.isAppRunning(LMApp::make("/x/Mail.app/")));
    EXPECT_FALSE(cat.isAppRunning(cat.appForPath("/x/Other.app")));
    EXPECT_FALSE(cat.isAppRunning(nullptr));
}

TEST_F(RunningApps, FrontOrderMovesToTheEndAndDropsTerminated) {
    LMAppManager& cat = awake();
    for (const char* p : {"/x/A.app", "/x/B.app", "/x/C.app"}) workspace.addRunning(p);
    cat.runningApps();
    // The order grows as A, then A B, then B A because A moves to the end instead of standing
    // twice, then B A C.
    for (const char* p : {"/x/A.app", "/x/B.app", "/x/A.app", "/x/C.app"}) {
        workspace.bringToFront(p);
        workspace.fireFrontSwitched();
    }
    EXPECT_EQ(names(cat.frontApps()), (Names{"B", "A", "C"}));
    // This changes the fake workspace alone; the catalog drops A from both lists when the
    // terminated event arrives.
    workspace.removeRunning("/x/A.app");
    workspace.fireTerminated();
    EXPECT_EQ(names(cat.runningApps()), (Names{"B", "C"}));
    EXPECT_EQ(names(cat.frontApps()), (Names{"B", "C"}));
    workspace.front.reset();
    workspace.fireFrontSwitched();
    EXPECT_EQ(names(cat.frontApps()), (Names{"B", "C"})) << "no active application changes nothing";
}

TEST_F(RunningApps, BackgroundApplicationInFrontIsNeverRunning) {
    LMAppManager& cat = awake();
    workspace.addRunning("/x/Agent.app", false);
    workspace.bringToFront("/x/Agent.app");
    workspace.fireFrontSwitched();
    EXPECT_TRUE(cat.runningApps().empty());
    LMAppRef active = cat.activeApp();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->path(), "/x/Agent.app");
    // The launched event makes the catalog go through the running list again, and a front
    // application missing from that list is dropped then. Until now activeApp() could still name
    // it.
    workspace.fireLaunched();
    EXPECT_TRUE(cat.frontApps().empty()) << "dropped when it is not in the running list";
}

// Three stages: with Lumo alone there is no answer; with Editor running but not yet in front, the
// running list supplies it; once Editor and then Lumo have been in front, the search passes over
// Lumo to the front application before it.
TEST_F(RunningApps, LastActiveApplicationSkipsLumo) {
    const std::string lumo = services->ownApplicationPath;
    workspace.addRunning(lumo);
    workspace.bringToFront(lumo);
    LMAppManager& cat = awake();
    EXPECT_EQ(cat.lastActiveApp(), nullptr) << "only Lumo has been in front and is running";

    workspace.addRunning("/x/Editor.app");
    workspace.fireLaunched();
    EXPECT_EQ(cat.lastActiveApp()->path(), "/x/Editor.app") << "from the running list";

    workspace.addRunning("/x/Shell.app");
    workspace.fireLaunched();
    workspace.bringToFront("/x/Editor.app");
    workspace.fireFrontSwitched();
    workspace.bringToFront(lumo);
    workspace.fireFrontSwitched();
    EXPECT_EQ(cat.lastActiveApp()->path(), "/x/Editor.app") << "the most recent front application";
}

// The exact comparison also covers the null record: two calls of quitApp() leave one quit request.
TEST_F(RunningApps, QuitGoesToTheProcess) {
    LMAppManager& cat = awake();
    workspace.addRunning("/x/A.app");
    cat.quitApp(cat.runningApps().front());
    cat.quitApp(nullptr);
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"quit 100"}));
}

TEST_F(RunningApps, EventHandlersLiveAsLongAsTheCatalog) {
    catalog().awakeFromNib();
    EXPECT_TRUE(workspace.hasHandlers());
    // Destroying the catalog has to take its handlers out of the workspace, which outlives it
    // here.
    manager.reset();
    EXPECT_FALSE(workspace.hasHandlers());
    workspace.fireLaunched();  // must not reach a destroyed catalog
}

TEST_F(RunningApps, NoWorkspaceIsLogged) {
    LogCapture log;
    // Taken away before catalog() creates the manager, so creation, awakeFromNib() and the later
    // reads all meet a null workspace. Each of the three handlers reports its own failure, and the
    // reads give empty or null.
    services->workspace = nullptr;
    catalog().awakeFromNib();
    EXPECT_TRUE(log.contains("Couldn't install kEventAppFrontSwitched handler"));
    EXPECT_TRUE(log.contains("Couldn't install kEventAppLaunched handler"));
    EXPECT_TRUE(log.contains("Couldn't install kEventAppTerminated handler"));
    EXPECT_TRUE(catalog().runningApps().empty());
    EXPECT_EQ(catalog().activeApp(), nullptr);
}

}  // namespace
}  // namespace lumo::testing
