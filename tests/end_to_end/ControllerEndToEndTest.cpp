// The controller's life in the real program: the focus handed back by the hot key,
// a click on another window hiding the panel (the first one after start too), the
// About window, "Quit Lumo" from the gear menu, SIGTERM and SIGINT, a second start,
// files opened with Lumo, bad input on the single-instance socket, the user guide in
// the desktop's PDF viewer, the scan's progress on the session bus and a window
// manager without EWMH.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "end_to_end/LumoFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

const char* kXtermTitle = "lumo-test-xterm";

std::string focusedWindowName() {
    CommandResult r = runCommand({"xdotool", "getwindowfocus", "getwindowname"});
    return r.exitCode == 0 ? r.output : std::string();
}

bool windowNamedExists(const std::string& name) {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"});
    return r.exitCode == 0 && !r.output.empty();
}

std::size_t visibleLumoWindowCount() {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--class", "lumo"});
    return r.exitCode == 0 ? std::size_t(std::count(r.output.begin(), r.output.end(), '\n')) : 0;
}

// The panel's frame on screen: x, y, width, height.
std::optional<std::array<int, 4>> panelGeometry() {
    CommandResult r =
        runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Main$", "getwindowgeometry", "--shell"});
    if (r.exitCode != 0) return std::nullopt;
    std::array<int, 4> g{};
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* key) { return line.rfind(key, 0) == 0 ? std::stoi(line.substr(std::strlen(key))) : -1; };
        if (int v = value("X="); v >= 0) g[0] = v;
        if (int v = value("Y="); v >= 0) g[1] = v;
        if (int v = value("WIDTH="); v >= 0) g[2] = v;
        if (int v = value("HEIGHT="); v >= 0) g[3] = v;
    }
    return g;
}

// The exit status of `pid` once it ended, within `seconds`; nullopt while it runs.
std::optional<int> waitForExit(pid_t& pid, double seconds) {
    int status = 0;
    bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) return std::nullopt;
    pid = 0;
    return status;
}

class ControllerEndToEnd : public LumoEndToEnd {
protected:
    void SetUp() override {
        LumoEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (runCommand({"sh", "-c", "command -v xterm"}).exitCode != 0) GTEST_SKIP() << "xterm is needed";
        // These tests check how lumo ends; in the sanitizer build a library's leak at exit
        // would change its exit status.
        _env.push_back(std::make_unique<ScopedEnv>("LSAN_OPTIONS",
                                                   std::string("suppressions=") + LUMO_SOURCE_DIR + "/tests/lsan.supp"));
        // No session bus unless a test starts its own: Lumo then sends no progress signal.
        _env.push_back(std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", ""));
        // The xterm is an application of the catalog, as the desktop's own entry makes it.
        _tmp.write("system/applications/xterm.desktop",
                   "[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nStartupWMClass=XTerm\n");
    }
    void TearDown() override {
        stopProgram(_xterm);
        LumoEndToEnd::TearDown();
    }
    void startXterm() {
        _xterm = startProgram({"xterm", "-title", kXtermTitle, "-geometry", "60x12+10+10"});
        ASSERT_TRUE(waitFor([] { return windowNamedExists(kXtermTitle); }, 20)) << "xterm never appeared";
        ASSERT_TRUE(waitFor([] { return focusedWindowName() == std::string(kXtermTitle) + "\n"; }, 10));
    }
    void clickXterm() {
        runCommand({"sh", "-c", std::string("xdotool mousemove --window $(xdotool search --name '^") + kXtermTitle +
                                    "$' | head -1) 30 60 click 1"});
    }
    // Pops the gear menu up and picks the item `steps` down from the top (negative: up from the bottom).
    void chooseFromGearMenu(int steps) {
        std::optional<std::array<int, 4>> panel = panelGeometry();
        ASSERT_TRUE(panel);
        int x = (*panel)[0] + (*panel)[2] - 20, y = (*panel)[1] + 20;
        const std::size_t before = visibleLumoWindowCount();
        runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        ASSERT_TRUE(waitFor([&] { return visibleLumoWindowCount() > before; }, 5)) << "the gear menu did not open (clicked " << x << "," << y << "; " << before << " windows)";
        for (int i = 0; i < std::abs(steps); ++i) runCommand({"xdotool", "key", steps > 0 ? "Down" : "Up"});
        runCommand({"xdotool", "key", "Return"});
    }
    // The panel is up, has the focus, and has settled: opaque, and its frame no longer changes
    // (the first one grows with the catalog as it is read).
    bool panelShown() {
        if (!waitFor(panelIsMapped, 10) || !waitFor(panelHasTheFocus, 10) || !waitFor(panelIsOpaque, 10)) return false;
        std::optional<std::array<int, 4>> last;
        return waitFor([&] {
            std::optional<std::array<int, 4>> now = panelGeometry();
            bool same = now && last && *now == *last;
            last = now;
            if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return same;
        }, 10);
    }
    std::string catalogFile() { return _tmp.file("home/.local/share/Lumo/AllApplications.plist"); }

    pid_t _xterm = 0;
};

TEST_F(ControllerEndToEnd, TheHotKeyGivesTheFocusBackAndAClickElsewhereHidesThePanel) {
    startXterm();
    startLumo();
    ASSERT_TRUE(panelShown()) << log();

    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
    EXPECT_TRUE(waitFor([] { return focusedWindowName() == std::string(kXtermTitle) + "\n"; }, 10))
        << "the focus went to '" << focusedWindowName() << "', not back to the xterm\n" << log();

    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(panelShown()) << log();
    clickXterm();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "clicking the xterm left the panel up\n" << log();
    EXPECT_EQ(focusedWindowName(), std::string(kXtermTitle) + "\n");
}

// The panel shown at start behaves as one the hot key brought: the very first click on
// another window, in it or on its title bar, takes the focus there and hides the panel.
TEST_F(ControllerEndToEnd, TheFirstClickElsewhereAfterStartHidesThePanelShownAtStart) {
    struct Case {
        const char* what;
        int x, y;  // from the xterm's top left corner; a negative y is on the frame above it
    } cases[] = {
        {"inside the xterm", 30, 60},
        {"on its title bar", 60, -8},
    };
    startXterm();
    for (const Case& c : cases) {
        startLumo();
        ASSERT_TRUE(panelShown()) << c.what << "\n" << log();
        runCommand({"sh", "-c", std::string("eval $(xdotool search --name '^") + kXtermTitle +
                                    "$' | head -1 | xargs xdotool getwindowgeometry --shell); xdotool mousemove $((X + " +
                                    std::to_string(c.x) + ")) $((Y + " + std::to_string(c.y) + ")) click 1"});
        EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << c.what << ": the click left the panel up\n" << log();
        EXPECT_TRUE(waitFor([] { return focusedWindowName() == std::string(kXtermTitle) + "\n"; }, 10))
            << c.what << ": the focus is with '" << focusedWindowName() << "'";
        stopProgram(_lumo);
    }
}

TEST_F(ControllerEndToEnd, AboutClosedWithEscapeGivesThePanelBackItsFocus) {
    startXterm();
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(2);  // Show/Hide Lumo, About Lumo
    ASSERT_TRUE(waitFor([] { return windowNamedExists("About Lumo"); }, 10)) << log();
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "About Lumo\n"; }, 10));
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-about.png"});

    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !windowNamedExists("About Lumo"); }, 10)) << "Escape left the About window up";
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10)) << "the focus went to '" << focusedWindowName() << "'\n" << log();
    EXPECT_TRUE(panelIsMapped());
    EXPECT_NE(log().find("_standardAboutPanel will close"), std::string::npos);

    // Lumo is active again as far as the rest of the desktop goes: a click elsewhere hides the panel.
    clickXterm();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "clicking the xterm left the panel up\n" << log();
}

// The focus is with the panel and stays there (no one takes it away a moment later).
bool panelKeepsTheFocus() {
    if (!waitFor(panelHasTheFocus, 10)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return panelHasTheFocus();
}

// With no other window to fall back on, openbox keeps the focus itself when a window of
// Lumo's closes; the panel, still up, must take it back, after About and after an alert.
TEST_F(ControllerEndToEnd, ThePanelHasTheFocusAgainWhenAboutOrAnAlertClosesOverIt) {
    writePreferences({{"showIconInDock", false}, {"showWelcomeWindow", false}});
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(2);  // Show/Hide Lumo, About Lumo
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "About Lumo\n"; }, 10)) << log();
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(panelKeepsTheFocus()) << "after About the focus is with '" << focusedWindowName() << "'\n" << log();

    chooseFromGearMenu(-1);  // Quit Lumo, which asks first here
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "Lumo\n"; }, 10)) << "no question was asked\n" << log();
    runCommand({"xdotool", "key", "Escape"});  // "Don't Quit"
    EXPECT_TRUE(panelKeepsTheFocus()) << "after the alert the focus is with '" << focusedWindowName() << "'\n" << log();
    EXPECT_TRUE(panelIsMapped());
}

// A panel the user moved stays up for a while after the focus went elsewhere; a click on it
// must give it the keyboard again, though no window manager hands the focus to it.
TEST_F(ControllerEndToEnd, AClickOnThePanelGivesItTheFocus) {
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    std::optional<std::array<int, 4>> panel = panelGeometry();
    ASSERT_TRUE(panel);
    const int x = (*panel)[0] + (*panel)[2] / 2, y = (*panel)[1] + (*panel)[3] - 6;  // the panel's lower rim
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "mousemove",
                std::to_string(x + 40), std::to_string(y + 30), "sleep", "0.2", "mousemove", std::to_string(x + 80),
                std::to_string(y + 60), "mouseup", "1"});
    ASSERT_TRUE(waitFor([&] { return panelGeometry() && (*panelGeometry())[0] != (*panel)[0]; }, 5)) << "the panel did not move";
    panel = panelGeometry();

    // The focus to the window manager's own window, as openbox does when nothing else takes it.
    runCommand({"sh", "-c", "xdotool windowfocus $(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')"});
    ASSERT_TRUE(waitFor([] { return !panelHasTheFocus(); }, 5));
    ASSERT_TRUE(panelIsMapped()) << "a moved panel stays up a while";
    runCommand({"xdotool", "mousemove", std::to_string((*panel)[0] + (*panel)[2] / 2),
                std::to_string((*panel)[1] + (*panel)[3] - 8), "click", "1"});
    EXPECT_TRUE(panelKeepsTheFocus()) << "after the click the focus is with '" << focusedWindowName() << "'\n" << log();
}

TEST_F(ControllerEndToEnd, QuitFromTheGearMenuEndsLumoWithItsFilesWritten) {
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(-1);  // the last item: Quit Lumo
    std::optional<int> status = waitForExit(_lumo, 10);
    ASSERT_TRUE(status) << "Lumo still runs after Quit Lumo\n" << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_NE(readFile(preferencesFile()).find("applicationLaunchCount"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(catalogFile()));
}

TEST_F(ControllerEndToEnd, QuitAsksFirstWhenNothingElseBringsThePanelBack) {
    // No tray on this display, and Lumo not reachable from docks and menus.
    writePreferences({{"showIconInDock", false}, {"showWelcomeWindow", false}});
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(-1);
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "Lumo\n"; }, 10)) << "no question was asked\n" << log();
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-quit-question.png"});
    runCommand({"xdotool", "key", "Escape"});  // "Don't Quit"
    EXPECT_FALSE(waitForExit(_lumo, 1)) << "Don't Quit ended Lumo";

    chooseFromGearMenu(-1);
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "Lumo\n"; }, 10)) << log();
    runCommand({"xdotool", "key", "Return"});  // "Quit", the default
    std::optional<int> status = waitForExit(_lumo, 10);
    ASSERT_TRUE(status) << "Quit did not end Lumo\n" << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(ControllerEndToEnd, SigtermAndSigintEndLumoCleanlyEvenWhileIconsLoad) {
    // Enough applications that their icons are still loading right after the start.
    for (int i = 0; i < 400; ++i)
        _tmp.write("system/applications/extra-" + std::to_string(i) + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=Extra " + std::to_string(i) + "\nExec=true\nIcon=" +
                       (i % 2 ? "zebra-paint" : "mail-reader") + "\n");
    struct Case {
        const char* what;
        int signal;
        bool waitForThePanel;
    } cases[] = {
        {"SIGTERM once started", SIGTERM, true},
        {"SIGINT once started", SIGINT, true},
        {"SIGTERM while the icons load", SIGTERM, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(preferencesFile());
        std::filesystem::remove(_tmp.file("lumo.log"));
        startLumo();
        if (c.waitForThePanel) ASSERT_TRUE(panelShown()) << c.what << "\n" << log();
        else ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();  // launched; its icons still on their way
        ::kill(_lumo, c.signal);
        std::optional<int> status = waitForExit(_lumo, 10);
        ASSERT_TRUE(status) << c.what << ": Lumo still runs\n" << log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << c.what << ": ended with status " << *status << "\n" << log();
        EXPECT_NE(readFile(preferencesFile()).find("applicationLaunchCount"), std::string::npos) << c.what;
    }
}

TEST_F(ControllerEndToEnd, TheUserGuideOpensInTheDesktopsPdfViewer) {
    // The desktop's PDF viewer: an entry that takes PDFs, chosen as their default.
    writeApplication(_tmp, "pdf-viewer", "PDF Viewer", "gray-white", _marker, "application/pdf;");
    runCommand({"update-desktop-database", _tmp.file("system/applications")});
    _tmp.write("home/.config/mimeapps.list", "[Default Applications]\napplication/pdf=pdf-viewer.desktop\n");
    const std::string guide = std::string(LUMO_BINARY_DIR) + "/resources/Lumo User Guide.pdf";
    ASSERT_EQ(readFile(guide).rfind("%PDF", 0), 0u) << "the build made no guide";

    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(-2);  // Lumo User Guide, just above Quit Lumo
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "pdf-viewer|" + guide + "\n"; }, 10))
        << "the viewer got '" << readFile(_marker) << "'\n" << log();
}

// The socket a later start talks to, as Lumo names it for this display.
std::string instanceSocketPath(const std::string& runtimeFolder) {
    std::string display = std::getenv("DISPLAY");
    for (char& ch : display)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-') ch = '_';
    return runtimeFolder + "/lumo-" + std::to_string(::getuid()) + "-" + display;
}

bool sendRawBytes(const std::string& socketPath, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    bool sent = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    if (fd >= 0) ::close(fd);
    return sent;
}

TEST_F(ControllerEndToEnd, WithoutAPdfViewerTheUserGuideIsAnAlertThatSaysWhy) {
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    chooseFromGearMenu(-2);  // Lumo User Guide
    ASSERT_TRUE(waitFor([] { return focusedWindowName() == "Lumo\n"; }, 10)) << "nothing was said\n" << log();
    EXPECT_NE(log().find("No application is set to open PDF documents."), std::string::npos) << log();
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-guide-alert.png"});
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(panelKeepsTheFocus()) << "after the alert the focus is with '" << focusedWindowName() << "'";
}

TEST_F(ControllerEndToEnd, ASecondStartTogglesTheFirstAndHandsItItsFiles) {
    startLumo();
    ASSERT_TRUE(panelShown()) << log();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // in front for well over a quarter second

    CommandResult again = runCommand({kLumo});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "a second start did not hide the panel\n" << log();
    again = runCommand({kLumo});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(panelShown()) << "a third start did not show the panel\n" << log();

    // Files opened with Lumo open its panel.
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
    std::string document = _tmp.write("notes/todo list.txt", "milk\n");
    CommandResult opened = runCommand({kLumo, document});
    EXPECT_EQ(opened.exitCode, 0);
    EXPECT_TRUE(panelShown()) << "lumo FILE did not open the panel\n" << log();

    // Ten thousand files at once, and garbage on the socket: the running Lumo carries on.
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
    std::vector<std::string> many = {kLumo};
    for (int i = 0; i < 10000; ++i) many.push_back(_tmp.write("notes/file-" + std::to_string(i) + ".txt", ""));
    EXPECT_EQ(runCommand(many).exitCode, 0);
    EXPECT_TRUE(panelShown()) << "ten thousand files did not open the panel\n" << log();
    const std::string socket = instanceSocketPath(_tmp.file("run"));
    EXPECT_TRUE(sendRawBytes(socket, std::string("\x00\xff\x01garbage\nopen %zz\nTOGGLE\n", 27) + std::string(9000, 'x')));
    EXPECT_TRUE(sendRawBytes(socket, "reopen now\nopen\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(panelIsMapped()) << "garbage on the socket changed the panel";
    CommandResult toggle = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(toggle.exitCode, 0);
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "Lumo stopped answering after the garbage\n" << log();
}

TEST_F(ControllerEndToEnd, AScanSendsItsProgressToDocksOnTheSessionBusOnlyWhileInThem) {
    if (runCommand({"sh", "-c", "command -v dbus-daemon && command -v dbus-monitor"}).exitCode != 0)
        GTEST_SKIP() << "dbus-daemon and dbus-monitor are needed";
    for (const bool inDocks : {true, false}) {
        SCOPED_TRACE(inDocks ? "showIconInDock on" : "showIconInDock off");
        CommandResult daemon = runCommand({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        ASSERT_EQ(daemon.exitCode, 0) << daemon.output;
        std::istringstream printed(daemon.output);
        std::string address, pid;
        std::getline(printed, address);
        std::getline(printed, pid);
        ASSERT_FALSE(address.empty());
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
        const std::string seen = _tmp.file(inDocks ? "dbus-monitor-in-docks.log" : "dbus-monitor-dockless.log");
        pid_t monitor = startProgram(
            {"dbus-monitor", "--session", "type='signal',interface='com.canonical.Unity.LauncherEntry'"}, seen);
        ASSERT_TRUE(waitFor([&] { return readFile(seen).find("NameAcquired") != std::string::npos ||
                                         readFile(seen).find("member=") != std::string::npos; }, 10))
            << "dbus-monitor did not start: " << readFile(seen);

        // No stored catalog: the start scans the folders.
        std::filesystem::remove(catalogFile());
        writePreferences({{"showIconInDock", inDocks}, {"showWelcomeWindow", false}});
        startLumo();
        ASSERT_TRUE(panelShown()) << log();
        if (inDocks) {
            EXPECT_TRUE(waitFor([&] { return readFile(seen).find("\"progress-visible\"") != std::string::npos; }, 10))
                << readFile(seen);
            const std::string signals = readFile(seen);
            EXPECT_NE(signals.find("application://lumo.desktop"), std::string::npos) << signals;
            EXPECT_NE(signals.find("member=Update"), std::string::npos) << signals;
            EXPECT_NE(signals.find("double 1"), std::string::npos) << "the last folder fills the bar\n" << signals;
            EXPECT_NE(signals.find("boolean false"), std::string::npos) << "the bar goes when the scan ends\n" << signals;
        } else {
            ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(catalogFile()); }, 10)) << "the scan never ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(readFile(seen).find("member=Update"), std::string::npos)
                << "progress went to the docks while Lumo is not in them\n" << readFile(seen);
        }

        stopProgram(_lumo);
        stopProgram(monitor);
        ::kill(std::stoi(pid), SIGTERM);  // the bus this case started
    }
}

class ControllerWithoutEwmh : public LumoEndToEnd {
protected:
    bool withWindowManager() const override { return false; }
};

TEST_F(ControllerWithoutEwmh, TheHotKeyStillWorksAndLumoSaysOnceWhatItLacks) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    for (int i = 0; i < 2; ++i) {
        runCommand({"xdotool", "key", "super+Tab"});
        EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << log();
        runCommand({"xdotool", "key", "super+Tab"});
        EXPECT_TRUE(waitFor(panelIsMapped, 10)) << log();
    }
    const std::string text = log();
    const std::string line = "does not report the active window";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << "said more than once";
}

}  // namespace
}  // namespace lumo
