// The whole program under Xvfb with a stored catalog of 2,000 applications that
// all have icons: start-up to the first painted panel, to the moment every icon
// on screen is painted and every icon of the group is, the peak memory (on a first
// start, with the welcome tour, and on the later starts, without it; with the icon
// cache filled by earlier runs, and emptied before each run), and, with Lumo
// running, the hot key to the first painted frame of the panel (the fade not counted).
//
// LUMO_BENCH_APPS sets another number of applications (10000 for the large tree);
// LUMO_BENCH_LUMO runs another build of lumo on the same tree, for before and after.
//
// lumo writes the moments it reaches to $LUMO_STARTUP_TRACE on CLOCK_MONOTONIC,
// the clock this program reads too.
//
// One ordinary application window is open on the screen throughout (ClientWindow),
// as on every real desktop: Lumo then learns which application it belongs to, which
// means reading every installed entry, and an empty screen would leave that out.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "client_window.h"
#include "fakes/RunCommand.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"
#include "process_memory.h"
#include "support/PropertyList.h"

namespace {

using namespace lumo;
using namespace lumo::testing;
using lumo::bench::peakMemoryMegabytes;

int numberFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

const int kApplications = numberFromEnvironment("LUMO_BENCH_APPS", 2000);
const std::string kLumo = std::getenv("LUMO_BENCH_LUMO") ? std::getenv("LUMO_BENCH_LUMO")
                                                          : std::string(LUMO_BINARY_DIR) + "/lumo";

double monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every "event time" line of the trace for one event, in order.
std::vector<double> traceTimes(const std::string& path, const std::string& event) {
    std::vector<double> times;
    std::ifstream in(path);
    std::string name;
    double at;
    while (in >> name >> at)
        if (name == event) times.push_back(at);
    return times;
}

void writeIcon(const std::string& path, int index) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 64, 64);
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 200, 240));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 60) % 360, 255, 150));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(4, 4, 56, 56, 12, 12);
    painter.end();
    image.save(QString::fromStdString(path));
}

// A private desktop: Xvfb with openbox, an XDG tree of 2,000 entries with icons, and a
// catalog that a first run of lumo has stored.
class Desktop {
public:
    static Desktop& shared() {
        static Desktop desktop;
        return desktop;
    }
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    const std::string& tracePath() const { return _trace; }

    void clearIconCache() { std::filesystem::remove_all(_tmp.file("home/.cache/lumo")); }

    pid_t startLumo() {
        std::filesystem::remove(_trace);
        return startProgram({kLumo}, _tmp.file("lumo.log"));
    }

    bool waitForEvent(const std::string& event, std::size_t count, double seconds) {
        return waitFor([&] { return traceTimes(_trace, event).size() >= count; }, seconds);
    }

    // Whether the starts to come find the welcome tour paged to its end (every start after
    // the first) or still to be shown, as on a first start.
    void setTourDone(bool done) {
        const std::string path = _tmp.file("home/.config/lumo/preferences.plist");
        PlistReadResult stored = readPropertyListFile(path);
        ValueDict preferences = stored.ok() && stored.value.isDictionary() ? stored.value.asDictionary() : ValueDict{};
        preferences["showWelcomeWindow"] = Value(!done);
        std::filesystem::create_directories(_tmp.file("home/.config/lumo"));
        writePropertyListFile(path, Value(preferences));
    }

    // Presses and releases Super+Tab through the X server's test extension.
    void pressHotKey() {
        xcb_keycode_t super = keycode(0xffeb), tab = keycode(0xff09);
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(_x)).data->root;
        for (auto [type, code] : {std::pair{XCB_KEY_PRESS, super}, {XCB_KEY_PRESS, tab}, {XCB_KEY_RELEASE, tab},
                                  {XCB_KEY_RELEASE, super}})
            xcb_test_fake_input(_x, type, code, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(_x);
    }

private:
    Desktop() {
        if (!XvfbSession::available() || !XvfbSession::windowManagerAvailable()) {
            _error = "Xvfb and openbox are needed";
            return;
        }
        _display = std::make_unique<XvfbSession>(true, "1920x1080x24");
        if (!_display->ok()) {
            _error = _display->error();
            return;
        }
        _client = std::make_unique<lumo::bench::ClientWindow>();
        if (!_client->ok()) {
            _error = "the window manager never listed the open window";
            return;
        }
        setUpEnvironment();
        writeApplications();
        _x = xcb_connect(nullptr, nullptr);
        _symbols = xcb_key_symbols_alloc(_x);
        _trace = _tmp.file("trace.txt");
        ::setenv("LUMO_STARTUP_TRACE", _trace.c_str(), 1);
        _ok = storeCatalog();
    }

    ~Desktop() {
        if (_symbols) xcb_key_symbols_free(_symbols);
        if (_x) xcb_disconnect(_x);
    }

    void setUpEnvironment() {
        for (auto [name, relative] : {std::pair{"HOME", "home"}, {"XDG_DATA_HOME", "home/.local/share"},
                                      {"XDG_CONFIG_HOME", "home/.config"}, {"XDG_CACHE_HOME", "home/.cache"},
                                      {"XDG_DATA_DIRS", "system"},
                                      {"XDG_RUNTIME_DIR", "run"}}) {
            std::filesystem::create_directories(_tmp.file(relative));
            _env.push_back(std::make_unique<ScopedEnv>(name, _tmp.file(relative)));
        }
        ::chmod(_tmp.file("run").c_str(), 0700);
        _env.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
    }

    void writeApplications() {
        std::string icons = _tmp.file("system/icons/hicolor/64x64/apps");
        std::filesystem::create_directories(icons);
        _tmp.write("system/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        for (int i = 0; i < kApplications; ++i) {
            std::string id = "app-" + std::to_string(i);
            _tmp.write("system/applications/" + id + ".desktop",
                       "[Desktop Entry]\nType=Application\nName=Application " + std::to_string(i) +
                           "\nExec=/bin/true\nIcon=" + id + "\n");
            writeIcon(icons + "/" + id + ".png", i);
        }
    }

    // The first run scans the folders and stores the catalog; later runs read it.
    bool storeCatalog() {
        pid_t pid = startLumo();
        std::string stored = _tmp.file("home/.local/share/Lumo/AllApplications.plist");
        bool done = waitForEvent("icons-painted", 1, 120) &&
                    waitFor([&] { return std::filesystem::exists(stored); }, 30);
        stopProgram(pid);
        if (!done) _error = "the first run never stored its catalog";
        return done;
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(_symbols, keysym);
        xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        return code;
    }

    TempFolder _tmp;
    std::vector<std::unique_ptr<ScopedEnv>> _env;
    std::unique_ptr<XvfbSession> _display;
    std::unique_ptr<lumo::bench::ClientWindow> _client;
    std::string _trace, _error;
    xcb_connection_t* _x = nullptr;
    xcb_key_symbols_t* _symbols = nullptr;
    bool _ok = false;
};

// Starts lumo once per iteration: the time to its first painted panel, and as counters the
// times until the icons on screen and every icon of the group are painted, and the peak memory.
// Arg 0: the icon cache as earlier runs left it; 1: emptied before each run.
void measureStartups(benchmark::State& state, Desktop& desktop) {
    const bool coldIconCache = state.range(0) == 1;
    double iconsTotal = 0, visibleTotal = 0, peakMemory = 0;
    for (auto _ : state) {
        if (coldIconCache) desktop.clearIconCache();
        double start = monotonicNow();
        pid_t pid = desktop.startLumo();
        if (!desktop.waitForEvent("icons-painted", 1, 60)) {
            stopProgram(pid);
            state.SkipWithError("lumo never painted its icons");
            return;
        }
        double firstPaint = traceTimes(desktop.tracePath(), "panel-painted").front();
        double iconsPainted = traceTimes(desktop.tracePath(), "icons-painted").front();
        std::vector<double> visible = traceTimes(desktop.tracePath(), "visible-icons-painted");
        state.SetIterationTime(firstPaint - start);
        iconsTotal += iconsPainted - start;
        visibleTotal += (visible.empty() ? iconsPainted : visible.front()) - start;
        peakMemory = std::max(peakMemory, peakMemoryMegabytes(pid));
        stopProgram(pid);
    }
    state.counters["visible_icons_ms"] = 1000 * visibleTotal / double(state.iterations());
    state.counters["every_icon_ms"] = 1000 * iconsTotal / double(state.iterations());
    state.counters["peak_MB"] = peakMemory;
    state.counters["apps"] = kApplications;
}

// A first start: the welcome tour opens beside the panel.
void BM_StartupToFirstPaintedPanel(benchmark::State& state) {
    Desktop& desktop = Desktop::shared();
    if (!desktop.ok()) {
        state.SkipWithError(desktop.error().c_str());
        return;
    }
    measureStartups(state, desktop);
}
BENCHMARK(BM_StartupToFirstPaintedPanel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Every later start: the tour was paged to its end, the panel comes alone.
void BM_LaterStartupToFirstPaintedPanel(benchmark::State& state) {
    Desktop& desktop = Desktop::shared();
    if (!desktop.ok()) {
        state.SkipWithError(desktop.error().c_str());
        return;
    }
    desktop.setTourDone(true);
    measureStartups(state, desktop);
    desktop.setTourDone(false);  // the benchmarks after this one start as they always did
}
BENCHMARK(BM_LaterStartupToFirstPaintedPanel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HotKeyToFirstPaintedFrame(benchmark::State& state) {
    Desktop& desktop = Desktop::shared();
    if (!desktop.ok()) {
        state.SkipWithError(desktop.error().c_str());
        return;
    }
    pid_t pid = desktop.startLumo();
    if (!desktop.waitForEvent("icons-painted", 1, 60)) {
        stopProgram(pid);
        state.SkipWithError("lumo never painted its icons");
        return;
    }
    std::size_t shown = 0, hidden = 0;
    for (auto _ : state) {
        desktop.pressHotKey();  // hide
        if (!desktop.waitForEvent("panel-hidden", ++hidden, 10)) break;
        // The user's next press comes when Lumo has settled, not within a millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        double pressed = monotonicNow();
        desktop.pressHotKey();  // show
        if (!desktop.waitForEvent("shown-painted", ++shown, 10)) break;
        state.SetIterationTime(traceTimes(desktop.tracePath(), "shown-painted").back() - pressed);
    }
    if (shown < std::size_t(state.iterations())) state.SkipWithError("the hot key stopped answering");
    stopProgram(pid);
}
BENCHMARK(BM_HotKeyToFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// From SIGTERM (or SIGINT) to the end of the process, preferences and catalog written:
// with every icon painted (arg 0), or at the first painted panel while the icons still
// load (arg 1). The target is 0.2 s.
void BM_SignalToExit(benchmark::State& state) {
    Desktop& desktop = Desktop::shared();
    if (!desktop.ok()) {
        state.SkipWithError(desktop.error().c_str());
        return;
    }
    const bool whileIconsLoad = state.range(0) == 1;
    int signalNumber = SIGTERM;
    for (auto _ : state) {
        pid_t pid = desktop.startLumo();
        if (!desktop.waitForEvent(whileIconsLoad ? "panel-painted" : "icons-painted", 1, 60)) {
            stopProgram(pid);
            state.SkipWithError("lumo never painted");
            return;
        }
        double start = monotonicNow();
        ::kill(pid, signalNumber);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) != pid) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(monotonicNow() - start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lumo did not end cleanly");
            return;
        }
        signalNumber = signalNumber == SIGTERM ? SIGINT : SIGTERM;
    }
}
BENCHMARK(BM_SignalToExit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
