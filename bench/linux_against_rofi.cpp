// Lumo and rofi (`rofi -show drun -show-icons`) on the same generated desktop, in
// the same run, interleaved, timed by what reaches the screen: Xvfb keeps its
// framebuffer in a file (-fbdir) behind openbox and xcompmgr, and this program
// watches that file, so neither launcher's own idea of "painted" counts.
//
//   exec → first icons     the first frame with icon-coloured pixels on it
//   exec → every icon      the last change before the screen stays still for half a
//                          second with icons on it (the icons are flat colours from a
//                          known palette, so they are told by their pixels)
//   peak RSS               VmHWM of the process at the end of its run
//   key → screen change    a typed letter, a second letter, then Backspace, sent with
//                          XTEST, to the first changed frame, and to the last change
//                          before the screen stays still (the whole answer: rofi shows
//                          the typed letter before its filtered list)
//   hot key → first frame  Lumo's Super+Tab while it is hidden (rofi has no resident
//                          window to compare)
//
// One ordinary application window stays open on the screen for the whole run, for
// both launchers alike (ClientWindow: a flat colour no icon uses, undecorated, in a
// corner): a real desktop always has some, and Lumo learns which application each
// window belongs to by reading every installed entry; an empty screen would hide
// that cost.
//
// rofi's caret does not blink here (Lumo has none), or the screen would never
// settle. Lumo's first run has no stored catalog and no icon cache; its later runs have
// both. rofi runs plain and with its desktop cache (-drun-use-desktop-cache).
//
//   bench_linux_against_rofi [--rounds=N] [--apps=2000,10000] [--frames=FOLDER] [--lumo=PATH]
//                            [--without-compositor]
//
// With --frames, the frames the figures were taken from are written to FOLDER as
// PPM images (the settled screen after each start, the first changed frame after each
// key), to look at.
//
// This is a plain program, not a Google Benchmark one: it prints one table of medians
// and ratios, the way the figures are compared.

#include <sys/wait.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "fakes/RunCommand.h"
#include "fakes/TempFolder.h"
#include "client_window.h"
#include "fakes/XvfbSession.h"
#include "generated_desktop.h"
#include "process_memory.h"
#include "screen_watch.h"

namespace {

using namespace lumo::bench;
using lumo::testing::ScopedEnv;
using lumo::testing::startProgram;
using lumo::testing::stopProgram;
using lumo::testing::TempFolder;
using lumo::testing::XvfbSession;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
constexpr double kSettledQuiet = 0.5;       // seconds without a change: every icon is on screen
constexpr double kKeySettledQuiet = 0.15;   // the answer to one key is complete
constexpr double kAfterKeysQuiet = 2.0;     // Lumo's filter string fades one second after the last key
constexpr std::size_t kFirstIconPixels = 64;  // about one small icon's inside

double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keys and pointer through the server's test extension, as a user's would arrive.
// The pointer is hidden while this lives: Xvfb draws it into the framebuffer, and a
// cursor that a launcher changes or hides would count as that launcher's frame.
class FakeInput {
public:
    FakeInput() : _x(xcb_connect(nullptr, nullptr)), _symbols(xcb_key_symbols_alloc(_x)) {
        free(xcb_xfixes_query_version_reply(_x, xcb_xfixes_query_version(_x, 4, 0), nullptr));
        xcb_xfixes_hide_cursor(_x, root());
        // The server's first key from XTEST switches the core keyboard over to the XTEST
        // device, and every client then reloads its keymap (several milliseconds): a Shift
        // sent before any launcher runs keeps that out of the first launcher's first key.
        press({0xffe1});
    }
    ~FakeInput() {
        xcb_key_symbols_free(_symbols);
        xcb_disconnect(_x);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    // Presses the keys in order, then releases them in reverse order.
    void press(std::initializer_list<xcb_keysym_t> keysyms) {
        std::vector<xcb_keycode_t> codes;
        for (xcb_keysym_t k : keysyms) codes.push_back(keycode(k));
        for (xcb_keycode_t c : codes) xcb_test_fake_input(_x, XCB_KEY_PRESS, c, XCB_CURRENT_TIME, root(), 0, 0, 0);
        for (auto c = codes.rbegin(); c != codes.rend(); ++c)
            xcb_test_fake_input(_x, XCB_KEY_RELEASE, *c, XCB_CURRENT_TIME, root(), 0, 0, 0);
        sync();
    }
    void movePointer(int x, int y) {
        xcb_warp_pointer(_x, XCB_NONE, root(), 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
        sync();
    }

private:
    // The requests are on the server when this returns.
    void sync() { free(xcb_get_input_focus_reply(_x, xcb_get_input_focus(_x), nullptr)); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(_x)).data->root; }
    xcb_keycode_t keycode(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(_symbols, keysym);
        xcb_keycode_t code = codes ? codes[0] : 0;
        free(codes);
        return code;
    }

    xcb_connection_t* _x;
    xcb_key_symbols_t* _symbols;
};

// One launcher's figures over the rounds, by measurement name, in seconds or megabytes.
using Samples = std::map<std::string, std::vector<double>>;

// One generated tree with its own home, configuration and caches.
class Tree {
public:
    explicit Tree(int applications) : _applications(applications) {
        for (const char* folder : {"home/.local/share/applications", "home/.config/lumo", "home/.cache", "run"})
            std::filesystem::create_directories(_tmp.file(folder));
        std::filesystem::permissions(_tmp.file("run"), std::filesystem::perms::owner_all);
        _ok = writeGeneratedApplications(_tmp.path(), applications);
        // No welcome tour: its window would take the focus from the panel.
        _tmp.write("home/.config/lumo/preferences.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>showWelcomeWindow</key><false/></dict></plist>\n");
    }
    bool ok() const { return _ok; }
    int applications() const { return _applications; }

    // Points the environment at this tree for the programs started next.
    void use(std::vector<std::unique_ptr<ScopedEnv>>& env) const {
        env.clear();
        for (auto [name, relative] : {std::pair{"HOME", "home"}, {"XDG_DATA_HOME", "home/.local/share"},
                                      {"XDG_CONFIG_HOME", "home/.config"}, {"XDG_CACHE_HOME", "home/.cache"},
                                      {"XDG_DATA_DIRS", "system"}, {"XDG_RUNTIME_DIR", "run"}})
            env.push_back(std::make_unique<ScopedEnv>(name, _tmp.file(relative)));
    }
    // Lumo's stored catalog and icon cache go, as before its first start on a machine.
    void forgetLumo() const {
        std::error_code ec;
        std::filesystem::remove_all(_tmp.file("home/.local/share/Lumo"), ec);
        std::filesystem::remove_all(_tmp.file("home/.cache/lumo"), ec);
    }
    std::string log(const std::string& name) const { return _tmp.file(name + ".log"); }

private:
    TempFolder _tmp;
    int _applications;
    bool _ok = false;
};

class Race {
public:
    Race(const std::string& fbdir, std::string frames)
        : _watch(fbdir, kScreenWidth, kScreenHeight), _colours(iconPalette()), _frames(std::move(frames)) {}
    bool ok() const { return _watch.ok(); }
    void setName(const std::string& name) { _name = name; }

    // Starts `args`, waits for every icon, records the start-up figures under `prefix`
    // and returns the running process (0 when it never showed its icons).
    pid_t start(const std::vector<std::string>& args, const std::string& log, Samples& samples,
                const std::string& prefix, double timeout) {
        _input.movePointer(2, kScreenHeight / 2);  // beside any panel: no label, no hover
        _watch.waitForSettled(0.3, 5);
        const double exec = monotonicNow();
        pid_t pid = startProgram(args, log);
        double firstIcons = -1;
        const double everyIcon = _watch.waitForSettled(kSettledQuiet, timeout, &_colours, kFirstIconPixels, &firstIcons);
        samples[prefix + " first icons"].push_back(firstIcons < 0 ? -1 : firstIcons - exec);
        samples[prefix + " every icon"].push_back(everyIcon < 0 ? -1 : everyIcon - exec);
        keepFrame(prefix + " settled");
        if (everyIcon < 0) {
            std::fprintf(stderr, "  %s: %s never settled with icons on screen\n", prefix.c_str(), args[0].c_str());
            stopProgram(pid);
            return 0;
        }
        return pid;
    }

    void stop(pid_t& pid, Samples& samples, const std::string& prefix) {
        if (pid > 0) samples[prefix + " peak RSS"].push_back(peakMemoryMegabytes(pid));
        stopProgram(pid);
        _watch.waitForSettled(0.3, 5);
    }

    // A letter, a second letter, Backspace: each to its first changed frame. Then the
    // filter is emptied and the screen left to settle.
    void typeFilter(Samples& samples) {
        const std::pair<const char*, xcb_keysym_t> keys[] = {{"first key", 'r'}, {"second key", 'a'}, {"Backspace", 0xff08}};
        for (auto [name, keysym] : keys) {
            _watch.rebase();
            const double pressed = monotonicNow();
            _input.press({keysym});
            const double changed = _watch.waitForChange(2);
            samples[name].push_back(changed < 0 ? -1 : changed - pressed);
            keepFrame(name);
            const double settled = changed < 0 ? -1 : _watch.waitForSettled(kKeySettledQuiet, 3);
            samples[std::string(name) + " settled"].push_back(settled < 0 ? -1 : settled - pressed);
            keepFrame(std::string(name) + " settled");
        }
        _input.press({0xff08});
        _watch.waitForSettled(kAfterKeysQuiet, 6);
    }

    // Super+Tab hides the panel, then (once the screen is still) shows it again: the
    // showing is timed to its first frame.
    void toggleHotKey(Samples& samples, int times) {
        for (int i = 0; i < times; ++i) {
            _input.press({0xffeb, 0xff09});
            _watch.waitForSettled(0.3, 5);
            if (_watch.iconPixels(_colours) >= kFirstIconPixels) {
                std::fprintf(stderr, "  the hot key did not hide the panel\n");
                return;
            }
            _watch.rebase();
            const double pressed = monotonicNow();
            _input.press({0xffeb, 0xff09});
            const double changed = _watch.waitForChange(2);
            samples["hot key"].push_back(changed < 0 ? -1 : changed - pressed);
            keepFrame("hot key");
            _watch.waitForSettled(0.3, 5);
        }
    }

private:
    void keepFrame(const std::string& what) {
        if (_frames.empty()) return;
        std::string file = _name + " " + what;
        std::replace(file.begin(), file.end(), ' ', '-');
        _watch.save(_frames + "/" + file + ".ppm", kScreenWidth, kScreenHeight);
    }

    ScreenWatch _watch;
    IconColours _colours;
    FakeInput _input;
    std::string _frames, _name;
};

struct Options {
    std::string lumo = std::string(LUMO_BINARY_DIR) + "/lumo";
    int rounds = 3;
    std::string frames;
    std::vector<int> sizes{2000, 10000};
    bool compositor = true;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) options.rounds = std::max(1, std::stoi(a.substr(9)));
        if (a.rfind("--frames=", 0) == 0) options.frames = a.substr(9);
        if (a.rfind("--lumo=", 0) == 0) options.lumo = a.substr(7);
        if (a == "--without-compositor") options.compositor = false;
        if (a.rfind("--apps=", 0) == 0) {
            options.sizes.clear();
            std::stringstream list(a.substr(7));
            for (std::string n; std::getline(list, n, ',');) options.sizes.push_back(std::stoi(n));
        }
    }
    return options;
}

std::string cell(double value, bool megabytes) {
    if (value < 0) return "never";
    char text[32];
    std::snprintf(text, sizeof text, megabytes ? "%.0f MB" : "%.0f ms", megabytes ? value : value * 1000);
    return text;
}

std::string ratio(double lumo, double rofi) {
    if (lumo < 0 || rofi <= 0) return "—";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", lumo / rofi);
    return text;
}

void printRow(const std::string& what, const Samples& lumo, const std::string& lumoKey, const Samples& rofi,
              const std::string& rofiKey) {
    const bool megabytes = lumoKey.find("RSS") != std::string::npos;
    const auto pick = [](const Samples& s, const std::string& key) {
        auto found = s.find(key);
        return found == s.end() ? -1.0 : median(found->second);
    };
    const double l = pick(lumo, lumoKey), r = rofiKey.empty() ? -1 : pick(rofi, rofiKey);
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), cell(l, megabytes).c_str(),
                rofiKey.empty() ? "—" : cell(r, megabytes).c_str(), ratio(l, r).c_str());
}

void printTable(int apps, const Samples& lumo, const Samples& rofi) {
    const std::string n = std::to_string(apps) + " apps, ";
    printRow(n + "first run / rofi plain: exec → first icons", lumo, "first run first icons", rofi, "plain first icons");
    printRow(n + "first run / rofi plain: exec → every visible icon", lumo, "first run every icon", rofi, "plain every icon");
    printRow(n + "stored catalog / rofi's desktop cache: exec → first icons", lumo, "stored first icons", rofi, "cached first icons");
    printRow(n + "stored catalog / rofi's desktop cache: exec → every visible icon", lumo, "stored every icon", rofi, "cached every icon");
    printRow(n + "peak RSS, first run / plain", lumo, "first run peak RSS", rofi, "plain peak RSS");
    printRow(n + "peak RSS, stored catalog (after the keys) / cached", lumo, "stored peak RSS", rofi, "cached peak RSS");
    for (const char* key : {"first key", "second key", "Backspace"}) {
        const std::string k = key;
        const std::string what = k == "Backspace" ? k : "filter " + k;
        printRow(n + what + " → screen change", lumo, k, rofi, k);
        printRow(n + what + " → last change (answer complete)", lumo, k + " settled", rofi, k + " settled");
    }
    printRow(n + "hot key → first frame on screen (goal 16 ms)", lumo, "hot key", rofi, "");
}

void raceOnTree(Race& race, const Tree& tree, const Options& options, Samples& lumo, Samples& rofi) {
    const std::vector<std::string> lumoCommand{options.lumo};
    const int rounds = options.rounds;
    // rofi's caret blinks by default, and a screen that never stays still never settles;
    // Lumo draws no caret.
    const std::vector<std::string> rofiPlain{"rofi", "-show", "drun", "-show-icons", "-theme-str",
                                             "entry { blink: false; }"};
    std::vector<std::string> rofiCached = rofiPlain;
    rofiCached.push_back("-drun-use-desktop-cache");
    const double timeout = 30 + tree.applications() / 100.0;
    // rofi writes its desktop cache on its first cached run; that run is not counted.
    Samples warmUp;
    race.setName(std::to_string(tree.applications()) + " rofi");  // its frames are named like the counted ones
    pid_t warm = race.start(rofiCached, tree.log("rofi"), warmUp, "warm", timeout);
    race.stop(warm, warmUp, "warm");
    for (int round = 0; round < rounds; ++round) {
        std::fprintf(stderr, "  round %d of %d at %d applications\n", round + 1, rounds, tree.applications());
        const std::string at = std::to_string(tree.applications()) + " ";
        tree.forgetLumo();
        race.setName(at + "lumo");
        pid_t pid = race.start(lumoCommand, tree.log("lumo"), lumo, "first run", timeout);
        race.stop(pid, lumo, "first run");
        race.setName(at + "rofi");
        pid = race.start(rofiPlain, tree.log("rofi"), rofi, "plain", timeout);
        race.stop(pid, rofi, "plain");
        race.setName(at + "lumo");
        pid = race.start(lumoCommand, tree.log("lumo"), lumo, "stored", timeout);
        if (pid) {
            race.typeFilter(lumo);
            race.toggleHotKey(lumo, 3);
        }
        race.stop(pid, lumo, "stored");
        race.setName(at + "rofi");
        pid = race.start(rofiCached, tree.log("rofi"), rofi, "cached", timeout);
        if (pid) race.typeFilter(rofi);
        race.stop(pid, rofi, "cached");
    }
}

std::string machineLoad() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    using lumo::testing::xvfb_detail::findProgram;
    if (!XvfbSession::available() || !XvfbSession::windowManagerAvailable() || findProgram("rofi").empty() ||
        findProgram("xcompmgr").empty()) {
        std::fprintf(stderr, "needs Xvfb, openbox, xcompmgr and rofi (scripts/install-deps.sh --bench)\n");
        return 2;
    }
    if (!std::filesystem::exists(options.lumo)) {
        std::fprintf(stderr, "lumo is not built at %s\n", options.lumo.c_str());
        return 2;
    }
    TempFolder fbdir;
    XvfbSession display(true, std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", fbdir.path());
    if (!display.ok()) {
        std::fprintf(stderr, "%s\n", display.error().c_str());
        return 2;
    }
    pid_t compositor = options.compositor ? startProgram({"xcompmgr"}) : 0;
    ClientWindow client;
    if (!client.ok()) {
        std::fprintf(stderr, "the window manager never listed the open window\n");
        return 2;
    }
    if (!options.frames.empty()) std::filesystem::create_directories(options.frames);
    Race race(fbdir.path(), options.frames);
    if (!race.ok()) {
        std::fprintf(stderr, "cannot read Xvfb's framebuffer in %s\n", fbdir.path().c_str());
        return 2;
    }
    std::printf("load before: %s%s\n\n| | Lumo | rofi | ratio |\n|---|---|---|---|\n", machineLoad().c_str(),
                options.compositor ? "" : ", no compositor");
    for (int apps : options.sizes) {
        Tree tree(apps);
        if (!tree.ok()) {
            std::fprintf(stderr, "could not write %d applications\n", apps);
            return 2;
        }
        std::vector<std::unique_ptr<ScopedEnv>> env;
        tree.use(env);
        ScopedEnv xcb("QT_QPA_PLATFORM", "xcb");
        Samples lumo, rofi;
        raceOnTree(race, tree, options, lumo, rofi);
        printTable(apps, lumo, rofi);
        std::fflush(stdout);
    }
    std::printf("\nload after: %s\n", machineLoad().c_str());
    stopProgram(compositor);
    return 0;
}
