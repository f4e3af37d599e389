// How often an idle Lumo wakes: the whole program under Xvfb with openbox and a
// tray (trayer), its panel hidden and the pointer resting away from the hot
// spot, for ten seconds. A wake-up is a context switch of any of its threads
// (/proc/PID/task/*/status), counted from outside the process. Reported as the
// counter "wakeups" (per ten seconds), with the tray item and a hot spot on
// (argument 1) and, for comparison, with both off (argument 0).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "fakes/RunCommand.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"

namespace {

using namespace lumo::testing;

const std::string kLumo = std::string(LUMO_BINARY_DIR) + "/lumo";

// Voluntary and involuntary context switches of every thread of `pid`.
long contextSwitches(pid_t pid) {
    long total = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

void BM_IdleWakeupsInTenSeconds(benchmark::State& state) {
    const bool trayAndHotSpot = state.range(0) != 0;
    if (!XvfbSession::available() || !XvfbSession::windowManagerAvailable()) {
        state.SkipWithError("Xvfb and openbox are needed");
        return;
    }
    TempFolder tmp;
    XvfbSession display(true);
    ScopedEnv home("HOME", tmp.file("home")), config("XDG_CONFIG_HOME", tmp.file("home/.config")),
        cache("XDG_CACHE_HOME", tmp.file("home/.cache")),
        data("XDG_DATA_HOME", tmp.file("home/.local/share")), dirs("XDG_DATA_DIRS", tmp.file("system")),
        runtime("XDG_RUNTIME_DIR", tmp.file("run")), platform("QT_QPA_PLATFORM", "xcb");
    std::filesystem::create_directories(tmp.file("run"));
    std::filesystem::permissions(tmp.file("run"), std::filesystem::perms::owner_all);
    tmp.write("system/applications/calc.desktop", "[Desktop Entry]\nType=Application\nName=Calc\nExec=/bin/true\n");
    tmp.write("home/.config/lumo/preferences.plist",
              std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>") +
                  "<key>showWindowAtLaunch</key><false/><key>showWelcomeWindow</key><false/>" +
                  "<key>cursorHotSpotLocation</key><integer>" + (trayAndHotSpot ? "7" : "0") + "</integer>" +
                  "<key>showAppInStatusBar</key>" + (trayAndHotSpot ? "<true/>" : "<false/>") +
                  "</dict></plist>\n");
    pid_t trayer = trayAndHotSpot ? startProgram({"trayer", "--edge", "top", "--align", "right"}) : 0;
    runCommand({"xdotool", "mousemove", "400", "400"});
    pid_t lumo = startProgram({kLumo}, tmp.file("lumo.log"));
    if (trayAndHotSpot && !waitFor([] {
            return runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Status Item$"}).exitCode == 0;
        }, 20)) {
        state.SkipWithError("the tray item never docked");
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up, the first scan and the icons settle
    for (auto _ : state) {
        const long before = contextSwitches(lumo);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const long after = contextSwitches(lumo);
        state.SetIterationTime(10);
        state.counters["wakeups"] = double(after - before);
    }
    stopProgram(lumo);
    stopProgram(trayer);
}
BENCHMARK(BM_IdleWakeupsInTenSeconds)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
