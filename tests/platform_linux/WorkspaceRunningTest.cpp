// Running applications, the front application, the three events and the
// process operations, for real: a private Xvfb with openbox, and fixture
// applications (xmessage windows) launched through GIO or started directly.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "fakes/XvfbSession.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "fixtures/workspace/XmessageWindow.h"
#include "platform/linux/EwmhConnection.h"
#include "platform/linux/GioLauncher.h"
#include "platform/linux/LaunchedProcessInfo.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/X11Workspace.h"
#include "support/PathComponents.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::WorkspaceDesktop;
using testing::XvfbSession;

// Keeps the order of the list, so comparing the result also checks the order of the applications.
std::vector<std::string> paths(const std::vector<RunningApplication>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) result.push_back(app.path);
    return result;
}

std::string describe(const std::vector<RunningApplication>& apps) {
    std::string text;
    for (const auto& app : apps) text += "[" + app.path + " pid " + std::to_string(app.pid) + "] ";
    return text;
}

// Each test gets a private display and an X11Workspace watching it. Windows are started through
// GIO or directly, and the tests compare what the workspace answers with the events it counted.
// List and events may change at different moments, so the helpers wait for both before a test goes
// on.
class WorkspaceRunningTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb is not installed";
        // The display comes first because the workspace watches it from construction on.
        // windowManager() is asked here and not in a constructor, where the override of a derived
        // fixture would not apply yet.
        session = std::make_unique<XvfbSession>(windowManager());
        ASSERT_TRUE(session->ok()) << session->error();
        workspace = std::make_unique<X11Workspace>();
        workspace->setOnApplicationLaunched([this] { ++launched; });
        workspace->setOnApplicationTerminated([this] { ++terminated; });
        workspace->setOnFrontApplicationSwitched([this] {
            ++switched;
            // Keeps what was in front at the moment of the event, so waitForFront() can tell a
            // reported switch from one that is only visible to a question.
            switchedTo = frontPath();
        });
    }

    void TearDown() override {
        // The workspace goes before the display it watches, so the end of the display is not
        // reported to this fixture.
        workspace.reset();
        session.reset();
        // Reap what the closed display ended.
        pumpUntil([] { return true; });
    }

    virtual bool windowManager() const { return true; }

    // Launches a window fixture through GIO and waits until it is listed and
    // its launch was reported.
    RunningApplication launchWindow(const std::string& name) {
        const std::string entry = desktop.entry(name);
        // Taken before the launch, because the event may come while waitForRunning() is still
        // pumping; counting from later would miss it.
        const int before = launched;
        EXPECT_TRUE(launcher.launch(entry, {}).ok());
        RunningApplication app = waitForRunning(entry);
        EXPECT_TRUE(pumpUntil([&] { return launched > before; })) << "no launch event for " << name;
        return app;
    }

    // Waits until `path` is in front and its switch was reported.
    bool waitForFront(const std::string& path) {
        // The front application can already be the right one while its event is still to come.
        // Waiting for both keeps a late event out of the counts a test takes next.
        return pumpUntil([&] { return frontPath() == path && switchedTo == path; });
    }

    // A pid of 0 means not found yet. On a timeout the expectation fails with a report of the
    // screen, and the caller gets the empty application.
    RunningApplication waitForRunning(const std::string& entry) {
        RunningApplication found;
        EXPECT_TRUE(pumpUntil([&] {
            for (const auto& app : workspace->runningApplications())
                if (app.path == entry) found = app;
            return found.pid != 0;
        })) << entry << " never showed up; " << screenReport();
        return found;
    }

    // What the screen holds, for failure messages.
    static std::string screenReport() {
        // Uses a connection of its own, so the report shows the screen as it is and not as the
        // workspace under test sees it.
        EwmhConnection x;
        std::string text = x.hasWindowManager() ? "window manager up; clients:" : "no window manager; clients:";
        for (const auto& w : x.describe(x.clientList()))
            text += " [" + w.wmClassInstance + " pid " + std::to_string(w.pid) + " exe " + executableOf(w.pid) + " launched " +
                    launchedDesktopFileOf(w.pid) + "]";
        // A missing DISPLAY gives a null pointer, which must not reach std::string.
        text += "; DISPLAY " + std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") + ", " +
                std::to_string(viewableTopLevelWindows()) + " windows on screen";
        return text;
    }

    bool isRunning(const std::string& entry) {
        auto apps = workspace->runningApplications();
        return std::any_of(apps.begin(), apps.end(), [&](const RunningApplication& a) { return a.path == entry; });
    }

    // The empty string stands both for no front application and for one that has no entry.
    std::string frontPath() {
        auto front = workspace->frontApplication();
        return front ? front->path : "";
    }

    // Mapped children of the root window (the windows on screen when no
    // window manager reparents them).
    static int viewableTopLevelWindows() {
        // Null makes xcb take the display from DISPLAY, which names the private one during a test.
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        int viewable = 0;
        if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
            xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                // A window can go between the listing and this question. The reply is then null,
                // which counts as not viewable and is harmless to free.
                auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) ++viewable;
                std::free(attributes);
            }
            // The list of children lies inside this reply, so it is freed only after the loop.
            std::free(tree);
        }
        xcb_disconnect(c);
        return viewable;
    }

    // Starts xmessage directly (not through GIO) with WM_CLASS instance `name`.
    GPid startWindowDirectly(const std::string& name) { return testing::startXmessageWindow(name); }

    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    GioLauncher launcher;
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<X11Workspace> workspace;
    int launched = 0, terminated = 0, switched = 0;
    std::string switchedTo;
};

// Beta, alpha, gamma is not alphabetical, so a list sorted by name would fail.
TEST_F(WorkspaceRunningTest, ApplicationsAreListedInLaunchOrderWithTheirOwnProcess) {
    RunningApplication beta = launchWindow("window-beta");
    RunningApplication alpha = launchWindow("window-alpha");
    RunningApplication gamma = launchWindow("window-gamma");

    EXPECT_EQ(paths(workspace->runningApplications()),
              (std::vector<std::string>{desktop.entry("window-beta"), desktop.entry("window-alpha"), desktop.entry("window-gamma")}));
    for (const auto& app : {alpha, beta, gamma}) {
        // The process id must belong to the program that owns the window, not to a process that
        // merely started it.
        EXPECT_EQ(lastPathComponent(executableOf(app.pid)), "xmessage") << app.path;
        EXPECT_TRUE(app.regular) << app.path;
    }
    // Exactly three: being listed again at later looks must not count as another launch.
    EXPECT_EQ(launched, 3);
}

TEST_F(WorkspaceRunningTest, WindowsNotLaunchedByGioAreMatchedByTheirClassOrKeptWithoutEntry) {
    // Neither window has a launch by GIO behind it. The class of the first equals the name of an
    // entry, while the second matches none and must still be listed.
    GPid matched = startWindowDirectly("window-gamma");
    GPid stranger = startWindowDirectly("no-entry-has-this-class");

    ASSERT_TRUE(pumpUntil([&] { return workspace->runningApplications().size() == 2; }))
        << describe(workspace->runningApplications()) << matched << " " << stranger;
    auto apps = workspace->runningApplications();
    auto byPid = [&](GPid pid) {
        return *std::find_if(apps.begin(), apps.end(), [&](const RunningApplication& a) { return a.pid == pid; });
    };
    EXPECT_EQ(byPid(matched).path, desktop.entry("window-gamma"));
    // Its program is the program of the NoDisplay "xmessage-itself" entry, as a python
    // script's is python's: that says nothing of which application it is.
    EXPECT_EQ(byPid(stranger).path, "");
}

TEST_F(WorkspaceRunningTest, FrontApplicationFollowsActivation) {
    RunningApplication alpha = launchWindow("window-alpha");
    RunningApplication beta = launchWindow("window-beta");
    ASSERT_TRUE(waitForFront(beta.path)) << frontPath();
    // Taken only after the switch to beta was reported, so the two activations below are all that
    // is counted.
    const int before = switched;

    // A true answer means only that the request was made; the window manager changes the focus
    // later, so each activation is followed by a wait.
    ASSERT_TRUE(workspace->activateProcess(alpha.pid));
    EXPECT_TRUE(waitForFront(alpha.path)) << frontPath();
    ASSERT_TRUE(workspace->activateProcess(beta.pid));
    EXPECT_TRUE(waitForFront(beta.path)) << frontPath();
    // One switch to alpha and one back to beta, so a count of 3 at the start must end at 5. A
    // switch reported twice would show here.
    EXPECT_EQ(switched, before + 2) << "one event per switch";
}

TEST_F(WorkspaceRunningTest, LaunchingARunningApplicationWithoutDocumentsBringsItForward) {
    workspace.reset();  // one tracker at a time
    LinuxWorkspace desktopWorkspace;
    // Asked once per look: the front window may change between two questions.
    auto front = [&] {
        const auto app = desktopWorkspace.frontApplication();
        return app ? app->path : std::string();
    };
    const std::string alpha = desktop.entry("window-alpha"), beta = desktop.entry("window-beta");
    ASSERT_TRUE(desktopWorkspace.launchApplication(alpha, {}).ok());
    // Waits for each window to be in front before the next launch, so that beta is certain to
    // cover alpha when alpha is launched again.
    ASSERT_TRUE(pumpUntil([&] { return front() == alpha; }));
    ASSERT_TRUE(desktopWorkspace.launchApplication(beta, {}).ok());
    ASSERT_TRUE(pumpUntil([&] { return front() == beta; }));

    // As the catalog does it: from a launch thread of its own, while the main
    // loop is between iterations (the look-up must still wait for it).
    ASSERT_TRUE(pumpUntil([] { return !g_main_context_pending(nullptr); }));
    // Written by the launch thread before it sets `finished`, and read only after the join, so it
    // needs no lock.
    LaunchResult again;
    std::atomic<bool> finished{false};
    std::thread launch([&] {
        again = desktopWorkspace.launchApplication(alpha, {});
        finished = true;
    });
    // Leaves the loop alone until the thread has queued its work or is done. Pumping straight away
    // would hide a look-up that gives up when the loop is not running.
    EXPECT_TRUE(testing::waitWithoutPumping([&] { return finished || g_main_context_pending(nullptr); }));
    EXPECT_TRUE(pumpUntil([&] { return finished.load(); }));
    // Joined only after the loop was pumped until the launch finished; joining earlier would block
    // the very thread whose loop the launch may be waiting for.
    launch.join();

    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(pumpUntil([&] { return front() == alpha; })) << front();
    // Counted over a new connection: the windows of alpha and beta, and no third one from the
    // repeated launch.
    EXPECT_EQ(EwmhConnection().clientList().size(), 2u) << "no second window of alpha";
}

TEST_F(WorkspaceRunningTest, QuitClosesTheApplicationAndReportsItsEnd) {
    RunningApplication alpha = launchWindow("window-alpha");
    RunningApplication beta = launchWindow("window-beta");
    ASSERT_EQ(terminated, 0);

    ASSERT_TRUE(workspace->quitProcess(alpha.pid));

    // Asks for both the list and the event, and the count must be exactly 1: the end is reported
    // once and beta's is not.
    EXPECT_TRUE(pumpUntil([&] { return !isRunning(alpha.path) && terminated == 1; })) << terminated;
    // The window can go before its process has ended, so the process is waited for separately.
    EXPECT_TRUE(pumpUntil([&] { return !processExists(alpha.pid); })) << "the process ended";
    EXPECT_TRUE(isRunning(beta.path));
    // The process has no window left to close, so a second request answers false.
    EXPECT_FALSE(workspace->quitProcess(alpha.pid)) << "gone";
}

TEST_F(WorkspaceRunningTest, ApplicationThatDiesIsReportedTerminated) {
    RunningApplication alpha = launchWindow("window-alpha");
    launchWindow("window-beta");

    // SIGKILL leaves the application no chance to close its window. The X server removes it when
    // the connection breaks, and the workspace has to notice that by itself.
    ASSERT_EQ(::kill(pid_t(alpha.pid), SIGKILL), 0);

    EXPECT_TRUE(pumpUntil([&] { return !isRunning(alpha.path) && terminated == 1; })) << terminated;
    EXPECT_EQ(paths(workspace->runningApplications()), std::vector<std::string>{desktop.entry("window-beta")});
}

TEST_F(WorkspaceRunningTest, HideAndShowIconifyAndRestoreTheWindows) {
    RunningApplication alpha = launchWindow("window-alpha");
    RunningApplication beta = launchWindow("window-beta");
    ASSERT_TRUE(workspace->isProcessVisible(alpha.pid));

    ASSERT_TRUE(workspace->hideProcess(alpha.pid));
    // Iconifying is done by the window manager some time after the request, so the state is waited
    // for and not read at once.
    EXPECT_TRUE(pumpUntil([&] { return !workspace->isProcessVisible(alpha.pid); }));
    EXPECT_TRUE(workspace->isProcessVisible(beta.pid)) << "others stay";
    // An iconified window stays in the client list, so hiding must not look like the end of the
    // application.
    EXPECT_TRUE(isRunning(alpha.path)) << "a hidden application still runs";

    ASSERT_TRUE(workspace->showProcess(alpha.pid));
    EXPECT_TRUE(pumpUntil([&] { return workspace->isProcessVisible(alpha.pid); }));
}

TEST_F(WorkspaceRunningTest, WindowKeptOffTheTaskbarMakesNoRegularApplication) {
    RunningApplication alpha = launchWindow("window-alpha");
    // The application must be regular first, or the change below would prove nothing.
    ASSERT_TRUE(alpha.regular);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_ewmh_connection_t ewmh;
    ASSERT_TRUE(xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr));
    // Alpha's window is the only client; the active window may not be set yet.
    const auto clients = EwmhConnection().clientList();
    ASSERT_EQ(1u, clients.size());
    const xcb_window_t window = clients[0];
    // The state of a window on screen belongs to the window manager, so a client asks for the
    // change through a message instead of writing the property itself.
    xcb_ewmh_request_change_wm_state(&ewmh, 0, window, XCB_EWMH_WM_STATE_ADD, ewmh._NET_WM_STATE_SKIP_TASKBAR, 0,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    // xcb only queues requests; without the flush this one could stay in the buffer during the
    // whole wait.
    xcb_flush(c);

    EXPECT_TRUE(pumpUntil([&] {
        auto apps = workspace->runningApplications();
        // The application must stay in the list and only lose its `regular` mark.
        return apps.size() == 1 && !apps[0].regular;
    }));
    // Frees what the atom replies allocated, while the connection they belong to is still open.
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(c);
}

TEST_F(WorkspaceRunningTest, OperationsOnAProcessWithoutWindowsAnswerFalse) {
    // The test's own process is alive but has no window, so the false answers come from the
    // missing window and not from a process that has ended.
    const std::int64_t self = ::getpid();
    EXPECT_FALSE(workspace->showProcess(self));
    EXPECT_FALSE(workspace->hideProcess(self));
    EXPECT_FALSE(workspace->activateProcess(self));
    EXPECT_FALSE(workspace->quitProcess(self));
    EXPECT_FALSE(workspace->isProcessVisible(self));
    EXPECT_FALSE(workspace->isProcessVisible(0));
}

TEST_F(WorkspaceRunningTest, LosingTheWindowManagerEndsTheRunningList) {
    launchWindow("window-alpha");
    ASSERT_EQ(terminated, 0);

    // The client list is kept by the window manager. Once it stops, the workspace has nothing left
    // to list, so alpha counts as terminated although the test never ends it.
    session->stopWindowManager();

    EXPECT_TRUE(pumpUntil([&] { return workspace->runningApplications().empty() && terminated == 1; })) << terminated;
    EXPECT_EQ(workspace->frontApplication(), std::nullopt);
}

// Changes only the answer SetUp() of the base asks for; the display, the workspace and the
// counters stay the same.
class WorkspaceWithoutWindowManagerTest : public WorkspaceRunningTest {
protected:
    bool windowManager() const override { return false; }
};

TEST_F(WorkspaceWithoutWindowManagerTest, NothingIsRunningAndNothingIsInFront) {
    GPid pid = startWindowDirectly("window-alpha");
    ASSERT_GT(pid, 0);
    // Without a window manager there is no client list: wait for the window
    // itself on the screen.
    ASSERT_TRUE(pumpUntil([&] { return viewableTopLevelWindows() > 0; }));

    // The window is on screen and its process runs, but without a client list the workspace must
    // neither list it nor act on it.
    EXPECT_TRUE(workspace->runningApplications().empty());
    EXPECT_EQ(workspace->frontApplication(), std::nullopt);
    EXPECT_FALSE(workspace->isProcessVisible(pid));
    EXPECT_FALSE(workspace->activateProcess(pid));
    desktop.clearRecords("record-bare");
    EXPECT_TRUE(launcher.launch(desktop.entry("record-bare"), {}).ok()) << "launching goes on";
    EXPECT_TRUE(pumpUntil([&] { return desktop.records("record-bare").size() == 1; }));
}

// Uses no fixture and so needs no Xvfb: it also runs where the other tests here are skipped.
TEST(WorkspaceWithoutDisplayTest, NothingIsRunningAndEverythingElseGoesOn) {
    // The override comes first and the variable is then removed altogether, so the workspace below
    // meets a missing DISPLAY and not just an empty one.
    testing::ScopedEnv noDisplay("DISPLAY", "");
    ::unsetenv("DISPLAY");
    X11Workspace workspace;
    int events = 0;
    workspace.setOnApplicationLaunched([&] { ++events; });

    EXPECT_TRUE(workspace.runningApplications().empty());
    EXPECT_EQ(workspace.frontApplication(), std::nullopt);
    EXPECT_FALSE(workspace.showProcess(::getpid()));
    EXPECT_FALSE(workspace.quitProcess(::getpid()));
    auto& desktop = WorkspaceDesktop::shared();
    desktop.clearRecords("record-bare");
    EXPECT_TRUE(GioLauncher().launch(desktop.entry("record-bare"), {}).ok());
    EXPECT_TRUE(pumpUntil([&] { return desktop.records("record-bare").size() == 1; }));
    // Checked last, after the loop was pumped for the record, so an event that came late would
    // have been counted too.
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace lumo
