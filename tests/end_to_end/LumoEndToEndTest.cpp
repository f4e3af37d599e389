// Drives the real lumo program on a private X display with a window manager:
// type to filter, Return to launch, the hot key, and `lumo --toggle`.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <sstream>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <cstring>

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

TEST_F(LumoEndToEnd, ToggleWithoutARunningLumoSaysSo) {
    CommandResult toggle = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(toggle.exitCode, 1);
}

// ---- the tray item and the hot spot ----

// The preferences Lumo starts with (property-list entries inside the dictionary).
void writePreferences(const TempFolder& tmp, const std::string& entries) {
    tmp.write("home/.config/lumo/preferences.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
                  "</dict>\n</plist>\n");
}

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window of that exact name is on the screen; none when there is none.
std::optional<WindowPlace> placeOfWindow(const std::string& name) {
    CommandResult r = runCommand({"xwininfo", "-name", name});
    if (r.exitCode != 0) return std::nullopt;
    WindowPlace place;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* label, int& into) {
            auto at = line.find(label);
            if (at != std::string::npos) into = std::atoi(line.c_str() + at + std::strlen(label));
        };
        value("Absolute upper-left X:", place.x);
        value("Absolute upper-left Y:", place.y);
        value("Width:", place.width);
        value("Height:", place.height);
    }
    return place;
}

// Docked: inside the tray's strip along the top of the screen, at its full size.
bool itemIsDocked() {
    auto item = placeOfWindow("Lumo Status Item");
    return item && item->width >= 20 && item->height >= 20 && item->x > 1000 && item->y < 30 &&
           runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Status Item$"}).exitCode == 0;
}

bool itemMenuIsOpen() {
    return runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Status Item Menu$"}).exitCode == 0;
}

// A window of the test's own under the screen's bottom-left corner that records the
// clicks it gets, as any program's window there would.
class ClickWitness {
public:
    ClickWitness(int x, int y, int size) : _c(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_c)).data;
        _window = xcb_generate_id(_c);
        const std::uint32_t values[] = {screen->white_pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, _window, screen->root, x, y, size, size, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(_c, _window);
        std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr));
    }
    ~ClickWitness() { xcb_disconnect(_c); }
    int clicks() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(_c)) {
            if ((event->response_type & ~0x80) == XCB_BUTTON_PRESS) ++_clicks;
            std::free(event);
        }
        return _clicks;
    }

private:
    xcb_connection_t* _c;
    xcb_window_t _window = XCB_NONE;
    int _clicks = 0;
};

class LumoTrayEndToEnd : public LumoEndToEnd {
protected:
    void TearDown() override {
        stopProgram(_trayer);
        LumoEndToEnd::TearDown();
    }
    void startTrayer() {
        if (testing::xvfb_detail::findProgram("trayer").empty()) GTEST_SKIP() << "trayer is needed";
        _trayer = startProgram({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                "24", "--SetDockType", "true", "--transparent", "false"});
        ASSERT_TRUE(waitFor([] { return runCommand({"xdotool", "search", "--class", "trayer"}).exitCode == 0; }, 15));
    }
    void clickItem() {
        auto item = placeOfWindow("Lumo Status Item");
        ASSERT_TRUE(item);
        runCommand({"xdotool", "mousemove", std::to_string(item->x + item->width / 2),
                    std::to_string(item->y + item->height / 2), "click", "1"});
    }

    pid_t _trayer = 0;
};

TEST_F(LumoTrayEndToEnd, TheItemDocksTogglesHoldsForItsMenuAndDocksAgainInANewTray) {
    startTrayer();
    startLumo();
    ASSERT_TRUE(waitFor(itemIsDocked, 20)) << "the item never docked into the tray\n" << log();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();

    // A quick click toggles the panel, each time.
    clickItem();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "a click on the item left the panel up";
    clickItem();
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "a second click did not bring the panel back";

    // A press held 0.6 s opens the menu and toggles nothing. (The panel's fade holds
    // Lumo's main loop; a press during it would be seen late.)
    waitFor(panelIsOpaque, 5);
    runCommand({"xdotool", "mousedown", "1", "sleep", "0.6", "mouseup", "1"});
    EXPECT_TRUE(waitFor(itemMenuIsOpen, 5)) << "the held press opened no menu";
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-tray-menu.png";
    runCommand({"import", "-window", "root", shot});
    EXPECT_TRUE(panelIsMapped()) << "the held press toggled the panel";
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !itemMenuIsOpen(); }, 5));

    // The tray goes away and another one starts: the item docks into it.
    stopProgram(_trayer);
    EXPECT_TRUE(waitFor([] { return !itemIsDocked(); }, 10)) << "the item stayed up with no tray";
    startTrayer();
    EXPECT_TRUE(waitFor(itemIsDocked, 20)) << "the item did not dock into the new tray\n" << log();
    EXPECT_EQ(log().find("Status Item\": BadWindow"), std::string::npos);
}

TEST_F(LumoEndToEnd, TheHotSpotOpensAfterARestPassesThroughClicksAndIgnoresAPassingPointer) {
    // The bottom-left corner: (0, 796, 4, 4) in X's pixels on this 1280 x 800 screen.
    writePreferences(_tmp, "<key>cursorHotSpotLocation</key><integer>3</integer>"
                           "<key>highlightHotSpots</key><true/>"
                           "<key>showWindowAtLaunch</key><false/>");
    startLumo();
    // With no tray, Lumo says so just before it makes the hot spot.
    ASSERT_TRUE(waitFor([&] { return log().find("no system tray found") != std::string::npos; }, 20)) << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(panelIsMapped());
    const std::vector<std::string> intoTheCorner = {"xdotool", "mousemove", "10", "790", "mousemove_relative", "--",
                                                    "-20", "20"};
    auto moveAndRest = [&](const std::string& seconds) {
        std::vector<std::string> command = intoTheCorner;
        for (const char* word : {"sleep", "", "mousemove", "640", "400"}) command.push_back(word);
        command[command.size() - 4] = seconds;
        runCommand(command);
    };

    // Passing through in 0.2 s does nothing.
    moveAndRest("0.2");
    EXPECT_FALSE(waitFor(panelIsMapped, 1.5)) << "a pointer passing through opened the panel";

    // Resting 0.4 s opens the panel, once: it stays up while the pointer stays.
    moveAndRest("0.45");
    EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "resting in the corner did not open the panel\n" << log();
    waitFor(panelIsOpaque, 5);  // the fade holds Lumo's loop: a pointer out and in meanwhile goes unseen
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    runCommand(intoTheCorner);
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 5)) << "entering with the panel up did not hide it";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(panelIsMapped()) << "the spot toggled again without the pointer leaving";

    // A click in the corner reaches the window beneath the spot, painted red or not.
    runCommand({"xdotool", "mousemove", "640", "400"});
    ClickWitness beneath(0, 760, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Lumo sees the pointer leave
    runCommand(intoTheCorner);
    EXPECT_TRUE(waitFor([] { return placeOfWindow("Lumo Hot Spot").has_value() &&
                                    runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Hot Spot$"})
                                            .exitCode == 0; }, 5))
        << "the highlight did not show";
    // The red spot lies over the corner of the window beneath, which still gets the click.
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-hot-spot.png";
    CommandResult corner;
    EXPECT_TRUE(waitFor([&] {  // the compositor shows a new window a moment after it is mapped
        runCommand({"import", "-window", "root", shot});
        corner = runCommand({"convert", shot, "-format", "%[pixel:p{1,798}]", "info:"});
        return corner.output.find("red") != std::string::npos || corner.output.find("255,0,0") != std::string::npos;
    }, 5)) << "the corner shows " << corner.output;
    runCommand({"xdotool", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return beneath.clicks() == 1; }, 5)) << "the spot took the click";
}

}  // namespace
}  // namespace lumo
