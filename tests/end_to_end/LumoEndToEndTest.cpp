// Drives the real lumo program on a private X display with a window manager:
// type to filter, Return to launch, the hot key, `lumo --toggle`, --help and --version.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "fakes/RunCommand.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"

namespace lumo {
namespace {

using namespace lumo::testing;

const std::string kLumo = std::string(LUMO_BINARY_DIR) + "/lumo";
const std::string kDragSource = std::string(LUMO_BINARY_DIR) + "/lumo-test-drag-source";

// A fixture application: its desktop entry runs a script that writes its name into a marker file.
// Its icon is a gradient in the private icon theme, so that the screenshot shows real icons.
// Each document it is given is written on a line of its own after "id|".
void writeApplication(const TempFolder& tmp, const std::string& id, const std::string& name,
                      const std::string& gradient, const std::string& marker, const std::string& mimeTypes = "") {
    std::string script = tmp.write("bin/" + id, "#!/bin/sh\nif [ $# -eq 0 ]; then echo " + id + " >> '" + marker +
                                                    "'; fi\nfor f in \"$@\"; do printf '%s|%s\\n' " + id +
                                                    " \"$f\" >> '" + marker + "'; done\n");
    ::chmod(script.c_str(), 0755);
    tmp.write("system/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + script + " %F\nIcon=" + id + "\n" +
                  (mimeTypes.empty() ? "" : "MimeType=" + mimeTypes + "\n"));
    std::string icons = tmp.file("system/icons/hicolor/64x64/apps");
    std::filesystem::create_directories(icons);
    runCommand({"convert", "-size", "64x64", "gradient:" + gradient, icons + "/" + id + ".png"});
}

// Qt keeps the fade in _NET_WM_WINDOW_OPACITY; at full opacity it is gone or all ones.
bool panelIsOpaque() {
    CommandResult r = runCommand({"xprop", "-name", "Lumo Main", "_NET_WM_WINDOW_OPACITY"});
    return r.exitCode == 0 && (r.output.find("not found") != std::string::npos ||
                               r.output.find("4294967295") != std::string::npos);
}

bool panelHasTheFocus() {
    CommandResult r = runCommand({"xdotool", "getwindowfocus", "getwindowname"});
    return r.exitCode == 0 && r.output == "Lumo Main\n";
}

bool panelIsMapped() {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Main$"});
    return r.exitCode == 0 && !r.output.empty();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LumoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available() || !XvfbSession::windowManagerAvailable())
            GTEST_SKIP() << "Xvfb and openbox are needed";
        if (!std::filesystem::exists(kLumo)) GTEST_SKIP() << "lumo is not built";
        if (runCommand({"xdotool", "--version"}).exitCode != 0) GTEST_SKIP() << "xdotool is needed";
        _display = std::make_unique<XvfbSession>(true);
        ASSERT_TRUE(_display->ok()) << _display->error();

        _env.push_back(std::make_unique<ScopedEnv>("HOME", _tmp.file("home")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", _tmp.file("home/.local/share")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", _tmp.file("home/.config")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_DATA_DIRS", _tmp.file("system")));
        _env.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", _tmp.file("run")));
        _env.push_back(std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "xcb"));
        std::filesystem::create_directories(_tmp.file("home/.local/share/applications"));
        std::filesystem::create_directories(_tmp.file("run"));
        ::chmod(_tmp.file("run").c_str(), 0700);

        _marker = _tmp.file("launched.txt");
        writeApplication(_tmp, "zebra-paint", "Zebra Paint", "red-yellow", _marker);
        writeApplication(_tmp, "alpha-calculator", "Alpha Calculator", "royalblue-cyan", _marker);
        writeApplication(_tmp, "mail-reader", "Mail Reader", "seagreen-palegreen", _marker, "text/plain;");
        writeApplication(_tmp, "violet-notes", "Violet Notes", "purple-pink", _marker);
        _tmp.write("system/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        runCommand({"update-desktop-database", _tmp.file("system/applications")});
        _compositor = startProgram({"xcompmgr"});
    }

    void TearDown() override {
        stopProgram(_dragSource);
        stopProgram(_lumo);
        stopProgram(_compositor);
        _display.reset();
    }

    void startLumo() {
        _lumo = startProgram({kLumo}, _tmp.file("lumo.log"));
        ASSERT_GT(_lumo, 0);
    }

    std::string log() { return readFile(_tmp.file("lumo.log")); }

    TempFolder _tmp;
    std::vector<std::unique_ptr<ScopedEnv>> _env;
    std::unique_ptr<XvfbSession> _display;
    std::string _marker;
    pid_t _lumo = 0;
    pid_t _compositor = 0;
    pid_t _dragSource = 0;
};

TEST_F(LumoEndToEnd, TypeReturnHotKeyAndToggle) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10)) << "the panel did not take the keyboard focus";

    // Two letters and Return launch the one application whose name holds them.
    ASSERT_TRUE(waitFor([] { return runCommand({"xdotool", "type", "--delay", "60", "ze"}).exitCode == 0; }, 5));
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "zebra-paint\n"; }, 15))
        << "launched: '" << readFile(_marker) << "'\n" << log();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the panel stayed up after the launch";

    // The hot key (Super+Tab by default) brings it back from another application.
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "the hot key did not show the panel\n" << log();
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10)) << "the panel shown by the hot key has no keyboard focus";

    // A picture of the panel as a user sees it (the compositor blends its translucency).
    waitFor(panelIsOpaque, 5);
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-panel.png";
    runCommand({"import", "-window", "root", shot});

    // Escape first clears what was typed, then closes the panel.
    runCommand({"xdotool", "type", "a"});
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_FALSE(waitFor([] { return !panelIsMapped(); }, 1)) << "the first Escape closed the panel";
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the second Escape left the panel up";
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor(panelIsMapped, 10)) << "the hot key right after a hide did not show the panel";
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10));

    // A second lumo hands --toggle to the running one and ends.
    CommandResult toggle = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(toggle.exitCode, 0) << toggle.output;
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "--toggle did not hide the panel";
}

// A desktop shortcut bound to `lumo --toggle` is all a user sets up: its first press starts Lumo.
TEST_F(LumoEndToEnd, ToggleStartsLumoWithItsPanelWhenNoneRuns) {
    _lumo = startProgram({kLumo, "--toggle"}, _tmp.file("lumo.log"));
    ASSERT_GT(_lumo, 0);
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "--toggle with no Lumo running showed no panel\n" << log();
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10));
    // The next press reaches the Lumo that the first one started.
    CommandResult again = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the second --toggle did not hide the panel\n" << log();
}

TEST_F(LumoEndToEnd, HelpAndVersionPrintAndEndWithoutAWindow) {
    struct Case {
        std::string option, expected;
        int exitCode;
    };
    for (const Case& c : {Case{"--help", "Usage: lumo", 0}, Case{"-h", "--toggle", 0}, Case{"--version", "lumo ", 0},
                          Case{"--frobnicate", "", 2}}) {
        CommandResult r = runCommand({kLumo, c.option});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.option;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.option << ": " << r.output;
    }
    EXPECT_FALSE(waitFor(panelIsMapped, 1)) << "a window appeared";
    EXPECT_FALSE(std::filesystem::exists(_tmp.file("home/.config/lumo"))) << "asking for help started Lumo";
}

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    int bottom() const { return y + height; }
    // The grid's cells are 68 points with a 14-point border around the grid: the centre of
    // the cell in `column` and `rowFromBottom` (0 is the bottom row).
    int cellX(int column) const { return x + 60 + 68 * column; }
    int cellY(int rowFromBottom) const { return bottom() - 60 - 68 * rowFromBottom; }
};

// Where a window of that exact name is on screen; nullopt while it is not mapped.
std::optional<WindowPlace> windowPlace(const std::string& name) {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$", "getwindowgeometry",
                                  "--shell"});
    WindowPlace place;
    if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &place.x,
                                       &place.y, &place.width, &place.height) != 4)
        return std::nullopt;
    return place;
}

std::optional<WindowPlace> panelPlace() { return windowPlace("Lumo Main"); }

void pointerTo(int x, int y, double pause = 0.15) {
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", std::to_string(pause)});
}

// Moves in steps from where the pointer is to (x, y), as a hand would.
void glideTo(int fromX, int fromY, int x, int y) {
    for (int step = 1; step <= 6; ++step) pointerTo(fromX + (x - fromX) * step / 6 + 3, fromY + (y - fromY) * step / 6);
    pointerTo(x, y, 0.4);
}

void pressAt(int x, int y) {
    pointerTo(x, y);
    runCommand({"xdotool", "mousedown", "1", "sleep", "0.2"});
}

void release() { runCommand({"xdotool", "mouseup", "1", "sleep", "0.3"}); }

void dragWithTheMouse(int fromX, int fromY, int x, int y, const std::function<void()>& beforeRelease = {}) {
    pressAt(fromX, fromY);
    glideTo(fromX, fromY, x, y);
    if (beforeRelease) beforeRelease();
    release();
}

// Right-clicks (x, y) and picks the first entry of the menu that opens there.
void chooseFirstMenuEntryAt(int x, int y) {
    pointerTo(x, y, 0.3);
    runCommand({"xdotool", "click", "3", "sleep", "0.6"});
    pointerTo(x + 30, y + 10, 0.2);
    runCommand({"xdotool", "click", "1", "sleep", "0.5"});
}

std::string catalogFile(const TempFolder& tmp, const std::string& name) {
    return tmp.file("home/.local/share/Lumo/" + name);
}

class LumoDragEndToEnd : public LumoEndToEnd {
protected:
    void startOnGroup(int group) {
        _tmp.write("home/.config/lumo/preferences.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>groupToShowWhenWindowOpens</key>"
                   "<integer>" + std::to_string(group) + "</integer></dict></plist>");
        startLumo();
        ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
        waitFor(panelIsOpaque, 5);
        ASSERT_TRUE(waitFor([] { return panelHasTheFocus(); }, 10));
    }
    std::string entry(const std::string& id) const { return _tmp.file("system/applications/" + id + ".desktop"); }
};

TEST_F(LumoDragEndToEnd, IconsFromTotalIntoFavouritesAndANewBunchThenFilesFromAnotherProgram) {
    _tmp.write("home/.local/share/Lumo/UserApplications.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><array><string>" + entry("alpha-calculator") +
                   "</string><string>" + entry("mail-reader") + "</string></array></array></plist>");
    startOnGroup(5);  // Total: Alpha, Mail / Violet, Zebra
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);

    // Zebra Paint, bottom right, rests on the group bar's F button until the favourites show,
    // then goes to the strip right of their bunch: a new bunch.
    const int fromX = panel->cellX(1), fromY = panel->cellY(0);
    pressAt(fromX, fromY);
    glideTo(fromX, fromY, panel->x + 123, panel->y + 20);
    runCommand({"xdotool", "sleep", "1.2"});
    std::optional<WindowPlace> favourites = panelPlace();
    ASSERT_TRUE(favourites);
    const int stripX = favourites->x + favourites->width - 14 - 6;
    glideTo(panel->x + 123, panel->y + 20, stripX, favourites->cellY(0));
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-icon-drag.png"});
    release();
    const std::string file = catalogFile(_tmp, "UserApplications.plist");
    EXPECT_TRUE(waitFor([&] { return readFile(file).find("zebra-paint") != std::string::npos; }, 5))
        << readFile(file) << log();
    const std::string written = readFile(file);
    EXPECT_LT(written.find("mail-reader"), written.find("zebra-paint"));
    EXPECT_GT(written.find("zebra-paint"), written.rfind("<array>")) << "not a bunch of its own:\n" << written;

    // Moved aside, the panel stays up while another program drags files onto it.
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5));
    dragWithTheMouse(panel->x + 5, panel->y + panel->height - 5, panel->x + 205, panel->y + panel->height + 95);
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()) && panel->x > 600; }, 5)) << "the panel did not move";
    const std::string document = _tmp.write("docs/-rf 'q' \"d\"; $(touch pwned) a b.txt", "hello\n");
    _dragSource = startProgram({kDragSource, document}, _tmp.file("drag-source.log"));
    ASSERT_TRUE(waitFor([] { return windowPlace("Lumo Drag Source").has_value(); }, 10));
    const WindowPlace source = *windowPlace("Lumo Drag Source");
    EXPECT_TRUE(waitFor([] { return !panelHasTheFocus(); }, 5)) << "the new window did not take the focus";

    // The favourites: Alpha above Mail, Zebra beside them. Alpha Calculator opens no text.
    dragWithTheMouse(source.x + 60, source.y + 60, panel->cellX(0), panel->cellY(1));
    EXPECT_FALSE(waitFor([&] { return !readFile(_marker).empty(); }, 2)) << readFile(_marker);
    // Mail Reader prefers text: it receives the path exactly as it is.
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5)) << "the panel went away";
    bool frontDuringTheDrag = false;
    dragWithTheMouse(source.x + 60, source.y + 60, panel->cellX(0), panel->cellY(0), [&] {
        frontDuringTheDrag = waitFor(panelHasTheFocus, 2);  // Lumo came forward when the drag entered
        runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-file-drag.png"});
    });
    EXPECT_TRUE(frontDuringTheDrag);
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "mail-reader|" + document + "\n"; }, 10))
        << "launched: '" << readFile(_marker) << "'\n" << log() << readFile(_tmp.file("drag-source.log"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(_tmp.file("docs/pwned")));
}

TEST_F(LumoDragEndToEnd, ExcludeFromTheMenuThenIncludeFromTheExcludedGroup) {
    startOnGroup(1);  // Included: Alpha, Mail / Violet, Zebra
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);
    const std::string excluded = catalogFile(_tmp, "ExcludedApplications.plist");
    chooseFirstMenuEntryAt(panel->cellX(0), panel->cellY(1));  // "Exclude" for Alpha Calculator
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") != std::string::npos; }, 5))
        << readFile(excluded) << log();

    // The group bar's E button (its buttons read T, I, E, F, R).
    pointerTo(panel->x + 97, panel->y + 20);
    runCommand({"xdotool", "click", "1", "sleep", "0.6"});
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5));
    pointerTo(panel->cellX(0), panel->cellY(0), 0.3);
    runCommand({"xdotool", "click", "3", "sleep", "0.6"});
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-menu.png"});
    pointerTo(panel->cellX(0) + 30, panel->cellY(0) + 10, 0.2);
    runCommand({"xdotool", "click", "1", "sleep", "0.5"});  // "Include"
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") == std::string::npos; }, 5))
        << readFile(excluded) << log();
    EXPECT_TRUE(panelIsMapped());
}

}  // namespace
}  // namespace lumo
