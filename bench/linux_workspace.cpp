// What the running-application queries cost: the catalog rebuilds its running
// list on every launched or terminated event, and asks for the front
// application on every switch. A private Xvfb with openbox, 24 windows of
// fixture applications, 500 extra desktop entries to match them against.

#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include "fakes/XvfbSession.h"
#include "platform/linux/EwmhWindowMatcher.h"
#include "platform/linux/X11Workspace.h"
#include "platform_linux/fixtures/workspace/WorkspaceDesktop.h"

namespace {

using lumo::testing::pumpUntil;
using lumo::testing::WorkspaceDesktop;
using lumo::testing::XvfbSession;

constexpr int kWindows = 24;
constexpr int kExtraEntries = 500;

// One private screen serves both benchmarks that query the workspace; the matcher benchmark at the
// end does without it. Check ok() before calling workspace(): when the session fails to start, the
// constructor returns early and the workspace pointer stays null.
class Screen {
public:
    static Screen& shared() {
        // Built on the first call and kept until the program exits, so the slow setup runs once,
        // ahead of the timed loop of whichever benchmark asks first.
        static Screen screen;
        return screen;
    }
    bool ok() const { return _ok; }
    lumo::X11Workspace& workspace() { return *_workspace; }

private:
    Screen() : _session(true) {
        if (!_session.ok()) return;
        auto& desktop = WorkspaceDesktop::shared();
        // The entries are on disk before the workspace is created and before any window starts.
        for (int i = 0; i < kExtraEntries; ++i) {
            const std::string n = std::to_string(i);
            desktop.write("data/applications/bulk-" + n + ".desktop",
                          "[Desktop Entry]\nType=Application\nName=Bulk " + n + "\nExec=true bulk-" + n + "\n");
        }
        _workspace = std::make_unique<lumo::X11Workspace>();
        // Steps of 7 spread the windows over the entries: bulk-0, bulk-7, up to bulk-161. The
        // highest number must stay below kExtraEntries, or a window has no entry of its own; with
        // 500 entries that allows up to 72 windows (71 * 7 = 497).
        for (int i = 0; i < kWindows; ++i) startWindow("bulk-" + std::to_string(i * 7));
        // The count must match exactly. A window that never appears, or an extra application in
        // the list, leaves ok() false and the benchmarks skipped.
        _ok = pumpUntil([&] { return _workspace->runningApplications().size() == size_t(kWindows); }, 60);
    }

    // Taken by value because argv needs writable characters. The name is passed twice: as the
    // value of -name, which sets the instance part of the window's class, and as the message
    // shown. A failed start is not reported here; it shows up as a count that falls short.
    static void startWindow(std::string name) {
        char* argv[] = {const_cast<char*>("xmessage"), const_cast<char*>("-name"), name.data(), name.data(), nullptr};
        g_spawn_async(nullptr, argv, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr);
    }

    // Declared before the workspace, so it is destroyed after it: the X server outlives its
    // client.
    XvfbSession _session;
    std::unique_ptr<lumo::X11Workspace> _workspace;
    bool _ok = false;
};

void BM_RunningApplications(benchmark::State& state) {
    auto& screen = Screen::shared();
    if (!screen.ok()) {
        state.SkipWithError("no private screen with the fixture windows");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(screen.workspace().runningApplications());
    state.counters["windows"] = kWindows;
}
BENCHMARK(BM_RunningApplications)->Unit(benchmark::kMillisecond);

void BM_FrontApplication(benchmark::State& state) {
    auto& screen = Screen::shared();
    if (!screen.ok()) {
        state.SkipWithError("no private screen with the fixture windows");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(screen.workspace().frontApplication());
}
BENCHMARK(BM_FrontApplication)->Unit(benchmark::kMillisecond);

// One window against 2,000 entries, matching none: every rule is tried.
void BM_MatchUnknownWindow(benchmark::State& state) {
    std::vector<lumo::EntryFacts> entries;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        entries.push_back({"org.example.App" + n + ".desktop", "/usr/share/applications/org.example.App" + n + ".desktop",
                           "AppClass" + n, "/usr/bin/app" + n, ""});
    }
    lumo::EwmhWindowMatcher matcher(std::move(entries));
    // Shares prefixes such as org.example. and /usr/bin/ with the entries, but equals none of
    // their values.
    lumo::WindowFacts window{"unknown", "Unknown", "org.example.Unknown", "", "", "/usr/bin/unknown"};
    for (auto _ : state) benchmark::DoNotOptimize(matcher.entryFor(window));
}
BENCHMARK(BM_MatchUnknownWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
