// Drives the real lumo program on a private X display with a window manager:
// type to filter, Return to launch, the hot key, `lumo --toggle`, --help and --version.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fakes/BinaryPlistBuilder.h"
#include "fakes/RunCommand.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"

namespace lumo {
namespace {

using namespace lumo::testing;

const std::string kLumo = std::string(LUMO_BINARY_DIR) + "/lumo";

// A fixture application: its desktop entry runs a script that writes its name into a marker file.
// Its icon is a gradient in the private icon theme, so that the screenshot shows real icons.
void writeApplication(const TempFolder& tmp, const std::string& id, const std::string& name,
                      const std::string& gradient, const std::string& marker) {
    std::string script = tmp.write("bin/" + id, "#!/bin/sh\necho " + id + " >> '" + marker + "'\n");
    ::chmod(script.c_str(), 0755);
    tmp.write("system/applications/" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + script + "\nIcon=" + id + "\n");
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
        writeApplication(_tmp, "mail-reader", "Mail Reader", "seagreen-palegreen", _marker);
        writeApplication(_tmp, "violet-notes", "Violet Notes", "purple-pink", _marker);
        _tmp.write("system/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nType=Fixed\n");
        _compositor = startProgram({"xcompmgr"});
    }

    void TearDown() override {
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

// Files a crash, a disk or another program damaged: Lumo starts with its panel
// all the same, keeps the damaged file aside, clears what interrupted writes
// left and mends the favourites pair.
TEST_F(LumoEndToEnd, DamagedFilesNeitherStopLumoNorStayDamaged) {
    const std::string config = _tmp.file("home/.config/lumo"), data = _tmp.file("home/.local/share/Lumo");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data);
    BinaryPlistBuilder prefs;  // a key holding a NUL: libplist asserted on it at every start
    const int key = prefs.utf16(std::u16string(u"a\0", 2));
    _tmp.write("home/.config/lumo/preferences.plist", prefs.bytes(prefs.dictionary({key}, {prefs.integer(7)})));
    _tmp.write("home/.config/lumo/preferences.plist.tmp.Qx81aZ", "<plist><dict><key>half");
    _tmp.write("home/.local/share/Lumo/AllApplications.plist", "not a property list");
    _tmp.write("home/.local/share/Lumo/UserApplications.plist.tmp.b7Tk2M", "<plist><array>");
    const std::string mail = _tmp.file("system/applications/mail-reader.desktop"),
                      zebra = _tmp.file("system/applications/zebra-paint.desktop");
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    _tmp.write("home/.local/share/Lumo/UserApplications.plist",
               head + "<array><array><string>" + mail + "</string><string>" + zebra + "</string></array></array></plist>");
    _tmp.write("home/.local/share/Lumo/UserApplications1D.plist",
               head + "<array><string>" + zebra + "</string></array></plist>");  // a kill fell between the writes

    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    // The catalog reads its files once the panel is up.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(data + "/AllApplications.plist.broken"); }, 20)) << log();
    EXPECT_EQ(readFile(data + "/AllApplications.plist.broken"), "not a property list");
    EXPECT_FALSE(std::filesystem::exists(config + "/preferences.plist.tmp.Qx81aZ"));
    EXPECT_FALSE(std::filesystem::exists(data + "/UserApplications.plist.tmp.b7Tk2M"));
    const std::string flat = readFile(data + "/UserApplications1D.plist");
    EXPECT_LT(flat.find(zebra), flat.find(mail)) << "mended, the flat order kept: " << flat;
    EXPECT_NE(flat.find(mail), std::string::npos) << flat;
    EXPECT_EQ(::kill(_lumo, 0), 0) << "Lumo is still running\n" << log();
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-damaged-files.png";
    runCommand({"import", "-window", "root", shot});
}

}  // namespace
}  // namespace lumo
