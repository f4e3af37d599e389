// The running applications while the facts about the installed entries are
// gathered in the background: construction does not wait for them, the windows
// there at construction count as already running once they arrive, events that
// came meanwhile are reported then, a question asked before waits and answers
// as before, and a burst of "changed" signals gives one new reading while the
// old facts keep answering. A private Xvfb with openbox; xmessage windows
// started directly, known by their WM_CLASS instance; the facts come from a
// loader the test holds back.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "fakes/GLibPump.h"
#include "fakes/XvfbSession.h"
#include "fixtures/workspace/XmessageWindow.h"
#include "platform/linux/EwmhConnection.h"
#include "platform/linux/X11Workspace.h"

namespace lumo {
namespace {

using testing::pumpFor;
using testing::pumpUntil;
using testing::XvfbSession;

// A gate the loader waits at until the test opens it. A safety net opens it by
// itself after a while, so that a test that waits wrongly fails instead of hanging.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    // Called by the loader; answers whether the test opened it (not the safety net).
    bool pass() {
        std::unique_lock lock(_mutex);
        ++_arrivals;
        _changed.notify_all();
        return _changed.wait_for(lock, std::chrono::seconds(20), [&] { return _open; });
    }
    void waitForArrival() {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(20), [&] { return _arrivals > 0; });
    }
    bool isOpen() {
        std::lock_guard lock(_mutex);
        return _open;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
    int _arrivals = 0;
};

std::vector<EntryFacts> factsIn(const std::string& folder) {
    std::vector<EntryFacts> facts;
    for (const char* name : {"window-alpha", "window-beta"})
        facts.push_back({std::string(name) + ".desktop", folder + "/" + name + ".desktop", "", "", ""});
    return facts;
}

class WorkspaceEntryFactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb is not installed";
        session = std::make_unique<XvfbSession>(true);
        ASSERT_TRUE(session->ok()) << session->error();
    }
    void TearDown() override {
        for (auto& gate : gates) gate->open();
        workspace.reset();
        for (GPid pid : windows) ::kill(pid, SIGTERM);
        session.reset();
        pumpUntil([] { return true; });
    }

    // Every reading passes the gate of its number (made on demand, open unless the
    // test holds it), counts itself, and gives the facts of folder "/facts/N".
    void makeWorkspace(std::chrono::milliseconds settle = std::chrono::milliseconds(500)) {
        EntryFactsSource source;
        source.settle = settle;
        source.load = [this] {
            const int reading = ++readings;
            if (!gateFor(reading).pass()) passedBySafetyNet = true;
            return factsIn("/facts/" + std::to_string(reading));
        };
        workspace = std::make_unique<X11Workspace>(std::move(source));
        workspace->setOnApplicationLaunched([this] { ++launched; });
        workspace->setOnApplicationTerminated([this] { ++terminated; });
        workspace->setOnFrontApplicationSwitched([this] { ++switched; });
        workspace->setOnRunningApplicationsKnown([this] { ++known; });
    }
    Gate& gateFor(int reading) {
        std::lock_guard lock(gatesMutex);
        while (int(gates.size()) < reading) {
            gates.push_back(std::make_unique<Gate>());
            if (!held.count(int(gates.size()))) gates.back()->open();
        }
        return *gates[std::size_t(reading - 1)];
    }
    void hold(int reading) { held.insert(reading); }

    // An xmessage window with WM_CLASS instance `name`, once the window manager lists it.
    GPid startWindow(const std::string& name) {
        const std::size_t before = EwmhConnection().clientList().size();
        const GPid pid = testing::startXmessageWindow(name);
        windows.push_back(pid);
        EXPECT_TRUE(pumpUntil([&] { return EwmhConnection().clientList().size() > before; })) << name << " never listed";
        return pid;
    }

    // Waits until the window manager gave the last listed window the focus.
    bool waitUntilLastWindowIsActive() {
        return pumpUntil([] {
            EwmhConnection x;
            const auto clients = x.clientList();
            return !clients.empty() && x.activeWindow() == clients.back();
        });
    }

    std::string describeRunning() {
        std::string text;
        for (const auto& path : runningPaths()) text += "[" + path + "] ";
        return text;
    }

    std::vector<std::string> runningPaths() {
        std::vector<std::string> paths;
        for (const auto& app : workspace->runningApplications()) paths.push_back(app.path);
        return paths;
    }

    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<X11Workspace> workspace;
    std::vector<GPid> windows;
    std::mutex gatesMutex;
    std::vector<std::unique_ptr<Gate>> gates;
    std::set<int> held;
    std::atomic<int> readings{0};
    std::atomic<bool> passedBySafetyNet{false};
    int launched = 0, terminated = 0, switched = 0, known = 0;
};

TEST_F(WorkspaceEntryFactsTest, ConstructionDoesNotWaitAndTheWindowsAtStartCountAsAlreadyRunning) {
    startWindow("window-alpha");
    ASSERT_TRUE(waitUntilLastWindowIsActive());
    hold(1);
    makeWorkspace();
    gateFor(1).waitForArrival();
    EXPECT_FALSE(gateFor(1).isOpen()) << "constructed while the facts were held back";
    EXPECT_FALSE(workspace->runningApplicationsKnown());
    pumpFor(100);
    EXPECT_EQ(known, 0) << "nothing is told before the facts are in";

    gateFor(1).open();
    ASSERT_TRUE(pumpUntil([&] { return known == 1; }));
    EXPECT_TRUE(workspace->runningApplicationsKnown());
    EXPECT_EQ(runningPaths(), std::vector<std::string>{"/facts/1/window-alpha.desktop"});
    EXPECT_EQ(launched, 0) << "there before construction: not launched";
    EXPECT_EQ(switched, 0) << "in front before construction: no switch";
    ASSERT_TRUE(workspace->frontApplication());
    EXPECT_EQ(workspace->frontApplication()->path, "/facts/1/window-alpha.desktop");

    const GPid beta = startWindow("window-beta");
    EXPECT_TRUE(pumpUntil([&] { return launched == 1; }));
    EXPECT_EQ(runningPaths(), (std::vector<std::string>{"/facts/1/window-alpha.desktop", "/facts/1/window-beta.desktop"}));
    ::kill(beta, SIGKILL);
    EXPECT_TRUE(pumpUntil([&] { return terminated == 1; }));
    EXPECT_EQ(known, 1) << "told once";
    EXPECT_FALSE(passedBySafetyNet);
}

TEST_F(WorkspaceEntryFactsTest, WindowsThatCameWhileTheFactsWereReadAreReportedWhenTheyArrive) {
    startWindow("window-alpha");
    hold(1);
    makeWorkspace();
    startWindow("window-beta");
    pumpFor(100);
    EXPECT_EQ(launched, 0) << "held back: reporting would wait for the facts";

    gateFor(1).open();
    EXPECT_TRUE(pumpUntil([&] { return launched == 1 && known == 1; })) << launched << " " << known;
    EXPECT_EQ(runningPaths(), (std::vector<std::string>{"/facts/1/window-alpha.desktop", "/facts/1/window-beta.desktop"}));
    EXPECT_EQ(terminated, 0);
    EXPECT_FALSE(passedBySafetyNet) << "the events waited for the facts";
}

TEST_F(WorkspaceEntryFactsTest, AQuestionBeforeTheFactsWaitsForThemAndTheNewsComesFromTheLoop) {
    startWindow("window-alpha");
    hold(1);
    makeWorkspace();
    std::thread opener([this] {
        gateFor(1).waitForArrival();
        gateFor(1).open();
    });

    EXPECT_EQ(runningPaths(), std::vector<std::string>{"/facts/1/window-alpha.desktop"});
    opener.join();
    EXPECT_EQ(known, 0) << "not told from inside the question";
    EXPECT_TRUE(pumpUntil([&] { return known == 1; }));
    EXPECT_EQ(launched, 0);
    EXPECT_EQ(readings, 1) << "the reading under way was waited for, not a second one";
}

TEST_F(WorkspaceEntryFactsTest, ABurstOfChangesGivesOneNewReadingWhileTheOldFactsAnswer) {
    startWindow("window-alpha");
    makeWorkspace(std::chrono::milliseconds(0));
    ASSERT_TRUE(pumpUntil([&] { return known == 1; }));
    hold(2);
    GAppInfoMonitor* monitor = g_app_info_monitor_get();
    for (int i = 0; i < 5; ++i) g_signal_emit_by_name(monitor, "changed");

    ASSERT_TRUE(pumpUntil([&] { return readings == 2; }));
    gateFor(2).waitForArrival();
    EXPECT_EQ(runningPaths(), std::vector<std::string>{"/facts/1/window-alpha.desktop"}) << "the old facts, at once";
    // Changes while that reading runs may be missed by it: one more reading follows.
    for (int i = 0; i < 3; ++i) g_signal_emit_by_name(monitor, "changed");
    pumpFor(100);
    EXPECT_EQ(readings, 2);

    gateFor(2).open();
    EXPECT_TRUE(pumpUntil([&] { return runningPaths() == std::vector<std::string>{"/facts/3/window-alpha.desktop"}; }))
        << describeRunning();
    pumpFor(100);
    EXPECT_EQ(readings, 3);
    EXPECT_EQ(known, 1);
    EXPECT_EQ(launched + terminated, 0) << "new facts report nothing of their own";
    g_object_unref(monitor);
    EXPECT_FALSE(passedBySafetyNet);
}

TEST_F(WorkspaceEntryFactsTest, ChangesAfterTheWorkspaceWentAreNotRead) {
    startWindow("window-alpha");
    makeWorkspace(std::chrono::milliseconds(0));
    ASSERT_TRUE(pumpUntil([&] { return known == 1; }));
    GAppInfoMonitor* monitor = g_app_info_monitor_get();
    g_signal_emit_by_name(monitor, "changed");
    workspace.reset();
    pumpFor(100);
    EXPECT_EQ(readings, 1);
    g_object_unref(monitor);
}

}  // namespace
}  // namespace lumo
