// The hot key and the modifier keys in the real lumo: Alt held over the panel
// shows every application, a hot key another client holds is told to the user,
// and a hot key changed while Lumo runs works at once.

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <sstream>

#include "end_to_end/LumoFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// The panel's width on screen; 0 when it is not shown.
int panelWidth() {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Main$", "getwindowgeometry"});
    std::size_t at = r.output.find("Geometry: ");
    return r.exitCode == 0 && at != std::string::npos ? std::atoi(r.output.c_str() + at + 10) : 0;
}

bool alertIsShown() {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo$"});
    return r.exitCode == 0 && !r.output.empty();
}

void screenshot(const std::string& name) {
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/" + name});
}

class HotKeyEndToEnd : public LumoEndToEnd {
protected:
    void startLumoWithThePanelUp() {
        startLumo();
        ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
        ASSERT_TRUE(waitFor(panelHasTheFocus, 10)) << "the panel did not take the keyboard focus\n" << log();
        waitFor(panelIsOpaque, 5);
    }
};

TEST_F(HotKeyEndToEnd, HoldingAltShowsEveryApplicationAndReleasingItReturns) {
    // An updater is excluded at the first launch: Total holds one application more than Included.
    writeApplication(_tmp, "software-updater", "Software Updater", "orange-gold", _marker);
    startLumoWithThePanelUp();
    ASSERT_TRUE(waitFor([] { return panelWidth() > 0; }, 5));
    const int included = panelWidth();
    screenshot("lumo-alt-before.png");

    ASSERT_EQ(runCommand({"xdotool", "keydown", "alt"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return panelWidth() > included; }, 10))
        << "Alt did not show Total: the panel stayed " << included << " wide\n" << log();
    screenshot("lumo-alt-held.png");

    ASSERT_EQ(runCommand({"xdotool", "keyup", "alt"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return panelWidth() == included; }, 10)) << "releasing Alt did not return to Included";
    screenshot("lumo-alt-released.png");
}

// Another client holds Super+Tab in every lock-key state, as a desktop's own shortcut would.
class HeldSuperTab {
public:
    HeldSuperTab() {
        _c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(_c)) return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(_c);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xff09);  // Tab
        if (codes) _tab = codes[0];
        std::free(codes);
        xcb_key_symbols_free(symbols);
        const std::uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        for (std::uint16_t lock : locks) {
            xcb_void_cookie_t cookie = xcb_grab_key_checked(_c, 0, _root, std::uint16_t(XCB_MOD_MASK_4 | lock), _tab,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(_c, cookie)) {
                std::free(error);
                return;
            }
        }
        _held = true;
    }
    ~HeldSuperTab() { xcb_disconnect(_c); }
    bool held() const { return _held; }

private:
    xcb_connection_t* _c = nullptr;
    xcb_window_t _root = 0;
    xcb_keycode_t _tab = 0;
    bool _held = false;
};

TEST_F(HotKeyEndToEnd, AHotKeyAnotherClientHoldsIsToldToTheUser) {
    HeldSuperTab other;
    ASSERT_TRUE(other.held());
    startLumo();
    ASSERT_TRUE(waitFor(alertIsShown, 20)) << "no alert said the hot key is taken\n" << log();
    EXPECT_TRUE(waitFor([&] { return log().find("Cannot register the hot key Super+Tab: another program holds it") !=
                                     std::string::npos; }, 5))
        << log();
    screenshot("lumo-hot-key-taken.png");
    // The alert goes with Return and Lumo carries on, without the key.
    runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo$", "windowactivate", "--sync"});
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitFor([] { return !alertIsShown(); }, 10)) << "the alert stayed";
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "the panel is not up after the alert\n" << log();
    std::string written = log();
    EXPECT_EQ(written.find("another program holds it"), written.rfind("another program holds it"))
        << "said once: " << written;
}

TEST_F(HotKeyEndToEnd, AHotKeyChangedWhileLumoRunsWorksAtOnce) {
    startLumoWithThePanelUp();
    CommandResult set = runCommand({kLumo, "--set", "hotKeyCode=49", "hotKeyModifiers=768"});
    ASSERT_EQ(set.exitCode, 0) << set.output;

    // Ctrl+Shift+Space now hides and shows the panel; Super+Tab is free again.
    EXPECT_TRUE(waitFor([] {
        runCommand({"xdotool", "key", "ctrl+shift+space"});
        return waitFor([] { return !panelIsMapped(); }, 1);
    }, 10)) << "Ctrl+Shift+Space did not hide the panel\n" << log();
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_FALSE(waitFor(panelIsMapped, 2)) << "the old hot key still works";
    runCommand({"xdotool", "key", "ctrl+shift+space"});
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "Ctrl+Shift+Space did not show the panel again\n" << log();
    waitFor(panelIsOpaque, 5);
    screenshot("lumo-hot-key-changed.png");

    // The change is kept for the next start.
    std::string stored = readFile(_tmp.file("home/.config/lumo/preferences.plist"));
    EXPECT_NE(stored.find("<key>hotKeyCode</key>\n\t<integer>49</integer>"), std::string::npos) << stored;

    CommandResult wrong = runCommand({kLumo, "--set", "hotKeyCode=Space"});
    EXPECT_EQ(wrong.exitCode, 2);
}

TEST_F(HotKeyEndToEnd, SettingsGivenWhileNoLumoRunsAreTakenAtItsStart) {
    CommandResult set = runCommand({kLumo, "--set", "hotKeyCode=49", "hotKeyModifiers=768"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    startLumoWithThePanelUp();
    EXPECT_TRUE(waitFor([] {
        runCommand({"xdotool", "key", "ctrl+shift+space"});
        return waitFor([] { return !panelIsMapped(); }, 1);
    }, 10)) << "the stored hot key does not work\n" << log();
}

TEST_F(HotKeyEndToEnd, AGarbageCodeGrabsNothingAndSaysSoInTheLog) {
    startLumoWithThePanelUp();
    ASSERT_EQ(runCommand({kLumo, "--set", "hotKeyCode=99999"}).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return log().find("Cannot register the hot key Super+key 99999: the keyboard has no such "
                                                 "key") != std::string::npos; }, 10))
        << log();
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_FALSE(waitFor([] { return !panelIsMapped(); }, 2)) << "the old hot key still works";
    EXPECT_FALSE(alertIsShown()) << "a key that does not exist is no other program's doing";
    // Still alive and listening: a good key works again.
    ASSERT_EQ(runCommand({kLumo, "--set", "hotKeyCode=48"}).exitCode, 0);
    EXPECT_TRUE(waitFor([] {
        runCommand({"xdotool", "key", "super+Tab"});
        return waitFor([] { return !panelIsMapped(); }, 1);
    }, 10)) << log();
}

// The panel bypasses the window manager, so it shows on whichever desktop is current.
TEST_F(HotKeyEndToEnd, ThePanelShowsOnTheCurrentOfTwoDesktops) {
    startLumoWithThePanelUp();
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
    ASSERT_EQ(runCommand({"xdotool", "set_num_desktops", "2"}).exitCode, 0);
    ASSERT_EQ(runCommand({"xdotool", "set_desktop", "1"}).exitCode, 0);
    ASSERT_TRUE(waitFor([] { return runCommand({"xdotool", "get_desktop"}).output == "1\n"; }, 5));
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor(panelIsMapped, 10)) << log();
    waitFor(panelIsOpaque, 5);
    screenshot("lumo-second-desktop.png");
    // The screen's middle is the panel's dark body, not the bare grey root.
    CommandResult pixel = runCommand({"convert", std::string(LUMO_BINARY_DIR) + "/lumo-second-desktop.png", "-format",
                                      "%[fx:int(255*p{640,330}.r)]", "info:"});
    ASSERT_EQ(pixel.exitCode, 0);
    EXPECT_LT(std::atoi(pixel.output.c_str()), 60) << "no panel on the second desktop";
}

}  // namespace
}  // namespace lumo
