/*
 * Registers hot keys on an Xvfb server of the test's own and has xdotool press them, so the path
 * from the grab through the X event to the handler is run for real. The fixture starts the server
 * first, and clients opened afterwards with a null name find it through DISPLAY. Presses and
 * keyboard changes arrive as events, so a test acts and then pumps the GLib context until a
 * counter or the list of grabbed keycodes shows the result. Some tests add a raw xcb client that
 * holds a key or changes the keyboard mapping.
 */
#include "platform/linux/X11HotKey.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/GLibPump.h"
#include "fakes/XvfbSession.h"
#include "support/Log.h"

extern char** environ;

namespace lumo {
namespace {

using testing::pumpFor;
using testing::pumpUntil;
using testing::XvfbSession;

KeyCodeTable shippedTable() { return KeyCodeTable::fromFile(LUMO_SOURCE_DIR "/resources/USExtendedKeycodes"); }

// Waits for the program to end and returns its exit code. A program that could not be started and
// one ended by a signal both give -1, so a comparison with 0 covers each failure.
int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An exit code of 0 says that xdotool sent the keys, not that a handler ran, so callers pump for
// the handler afterwards.
int pressKeys(const std::string& keys) { return runProgram({"xdotool", "key", keys}); }

class X11HotKeyTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so bodies may take a
    // working display for granted.
    void SetUp() override {
        if (!XvfbSession::available() || testing::xvfb_detail::findProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        _x = std::make_unique<XvfbSession>(false);
        ASSERT_TRUE(_x->ok()) << _x->error();
    }
    // Outlives the locals of the test body, so the hot keys drop their connections while the
    // server still runs.
    std::unique_ptr<XvfbSession> _x;
};

// keyCode and modifiers are in Lumo's terms and xdotoolKeys in X's, so a row states the
// translation between them: 48 with Control must answer to super+Tab.
struct Combination {
    const char* name;
    int keyCode;
    int modifiers;
    const char* xdotoolKeys;
};

void PrintTo(const Combination& c, std::ostream* os) { *os << c.name; }

class X11HotKeyCombinations : public X11HotKeyTest, public ::testing::WithParamInterface<Combination> {};

TEST_P(X11HotKeyCombinations, ThePressedCombinationRunsTheHandler) {
    X11HotKey hotKey(shippedTable());
    ASSERT_TRUE(hotKey.isConnected());
    int presses = 0;
    hotKey.setHandler([&] { ++presses; });
    ASSERT_TRUE(hotKey.registerHotKey(GetParam().keyCode, GetParam().modifiers).ok());
    EXPECT_TRUE(hotKey.isRegistered());
    ASSERT_EQ(pressKeys(GetParam().xdotoolKeys), 0);
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));
}

// Control answers to Super and Command to Ctrl, while Option is Alt and Shift stays itself.
// Modifiers 0 must give a grab that works too. The names become part of the test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, X11HotKeyCombinations,
    ::testing::Values(Combination{"ControlTabIsSuperTab", 48, kHotKeyControl, "super+Tab"},
                      Combination{"CommandShiftSpaceIsCtrlShiftSpace", 49, kHotKeyCommand | kHotKeyShift,
                                  "ctrl+shift+space"},
                      Combination{"OptionAIsAltA", 0, kHotKeyOption, "alt+a"},
                      Combination{"BareFunctionKey", 122, 0, "F1"},
                      Combination{"AllFourModifiers", 36, kHotKeyControl | kHotKeyOption | kHotKeyCommand | kHotKeyShift,
                                  "super+alt+ctrl+shift+Return"}),
    [](const ::testing::TestParamInfo<Combination>& info) { return info.param.name; });

// X matches a grab against the exact modifier state, lock keys included, so one grab of Super+Tab
// would miss presses made with a lock on. The three presses run with Caps Lock alone, then both
// locks, then Num Lock alone.
TEST_F(X11HotKeyTest, TheHotKeyWorksWithCapsLockAndNumLockOn) {
    X11HotKey hotKey(shippedTable());
    int presses = 0;
    hotKey.setHandler([&] { ++presses; });
    ASSERT_TRUE(hotKey.registerHotKey(48, kHotKeyControl).ok());
    ASSERT_EQ(pressKeys("Caps_Lock"), 0);
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    ASSERT_TRUE(pumpUntil([&] { return presses == 1; }));
    ASSERT_EQ(pressKeys("Num_Lock"), 0);
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    ASSERT_TRUE(pumpUntil([&] { return presses == 2; }));
    ASSERT_EQ(pressKeys("Caps_Lock"), 0);
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    EXPECT_TRUE(pumpUntil([&] { return presses == 3; }));
}

// The server refuses a grab held by a different client, so the two objects stand for two programs.
// A refusal of several lock variants must still give one log line.
TEST_F(X11HotKeyTest, AKeyHeldByAnotherClientIsRefusedAndSaidOnceInTheLog) {
    X11HotKey owner(shippedTable());
    ASSERT_TRUE(owner.registerHotKey(48, kHotKeyControl).ok());
    X11HotKey second(shippedTable());
    LogCapture log;
    HotKeyRegistration refused = second.registerHotKey(48, kHotKeyControl);
    EXPECT_EQ(refused.status, HotKeyStatus::Taken);
    EXPECT_NE(refused.reason.find("another program holds it"), std::string::npos);
    EXPECT_FALSE(second.isRegistered());
    EXPECT_EQ(log.count("another program holds it"), 1u);
    EXPECT_TRUE(log.contains("Super+Tab"));
    // The owner keeps its hot key.
    int presses = 0;
    owner.setHandler([&] { ++presses; });
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));
}

TEST_F(X11HotKeyTest, ARefusedKeyLeavesNoPartialGrabBehind) {
    // A client that holds only the Num Lock variant: the other three would succeed.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // The probe tells which keycode carries Tab on this server. It must let go before the other
    // client grabs, or that grab would be refused.
    X11HotKey probe(shippedTable());
    ASSERT_TRUE(probe.registerHotKey(48, kHotKeyControl).ok());
    std::uint8_t tab = probe.grabbedKeycodes().at(0);
    probe.unregisterHotKey();
    // Mod4 is Super and Mod2 is Num Lock here, so this takes one of the four lock variants that a
    // Super+Tab hot key needs.
    xcb_void_cookie_t cookie = xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_4 | XCB_MOD_MASK_2, tab,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // A null result means that the server accepted the request; asking also waits until it has
    // handled it.
    ASSERT_EQ(xcb_request_check(other, cookie), nullptr);

    X11HotKey refused(shippedTable());
    LogCapture log;
    EXPECT_FALSE(refused.registerHotKey(48, kHotKeyControl).ok());
    // Released before the next grab is asked for (a disconnect would be seen by the server later).
    ASSERT_EQ(xcb_request_check(other, xcb_ungrab_key_checked(other, tab, root, XCB_MOD_MASK_4 | XCB_MOD_MASK_2)),
              nullptr);
    xcb_disconnect(other);
    // Had the three free variants stayed grabbed, this client could not take them now.
    X11HotKey after(shippedTable());
    // refused is still alive here, so its connection has not closed and cannot have released
    // leftover grabs for it.
    EXPECT_TRUE(after.registerHotKey(48, kHotKeyControl).ok());
}

TEST_F(X11HotKeyTest, UnregisteringAndReRegisteringReleaseTheOldKey) {
    X11HotKey first(shippedTable());
    X11HotKey second(shippedTable());
    ASSERT_TRUE(first.registerHotKey(48, kHotKeyControl).ok());
    first.unregisterHotKey();
    EXPECT_FALSE(first.isRegistered());
    ASSERT_TRUE(second.registerHotKey(48, kHotKeyControl).ok());
    second.unregisterHotKey();

    ASSERT_TRUE(first.registerHotKey(48, kHotKeyControl).ok());
    ASSERT_TRUE(first.registerHotKey(49, kHotKeyControl).ok());  // replaces Super+Tab
    EXPECT_TRUE(second.registerHotKey(48, kHotKeyControl).ok());
    EXPECT_FALSE(second.registerHotKey(49, kHotKeyControl).ok());
}

TEST_F(X11HotKeyTest, ACodeWithoutAKeyIsRefusedAndLogged) {
    // Row 99 has a keysym that the keyboard lacks and row 98 has no keysym column at all; 200 is
    // in no row. The three causes must end in a refusal, each with its own log line.
    KeyCodeTable table = KeyCodeTable::fromText("title\ttag\tkeysym\nNowhere\t99\t0x10ffff0\nNo keysym\t98\n");
    X11HotKey hotKey(table);
    LogCapture log;
    EXPECT_EQ(hotKey.registerHotKey(200, kHotKeyControl).status, HotKeyStatus::NoSuchKey);  // not in the table
    EXPECT_FALSE(hotKey.registerHotKey(98, 0).ok());
    EXPECT_FALSE(hotKey.registerHotKey(99, 0).ok());                 // a keysym no key carries
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_EQ(log.count("the keyboard has no such key"), 3u);
    EXPECT_TRUE(log.contains("Nowhere"));
}

TEST_F(X11HotKeyTest, WithoutADisplayRegistrationFailsAndSaysSo) {
    X11HotKey hotKey(shippedTable(), ":4711");
    EXPECT_FALSE(hotKey.isConnected());
    LogCapture log;
    EXPECT_EQ(hotKey.registerHotKey(48, kHotKeyControl).status, HotKeyStatus::NoDesktop);
    EXPECT_TRUE(log.contains("no connection to the X display"));
}

// Gives `keycode` the keysyms `column0` (and nothing else) on `connection`.
void remapKey(xcb_connection_t* connection, xcb_keycode_t keycode, xcb_keysym_t column0) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Asks for one keycode just to learn how many keysyms a row holds; the row sent below has the
    // same width.
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, 1), nullptr);
    ASSERT_NE(reply, nullptr);
    std::vector<xcb_keysym_t> syms(reply->keysyms_per_keycode, 0);
    syms[0] = column0;
    xcb_void_cookie_t cookie =
        xcb_change_keyboard_mapping_checked(connection, 1, keycode, reply->keysyms_per_keycode, syms.data());
    std::free(reply);
    ASSERT_EQ(xcb_request_check(connection, cookie), nullptr);
}

TEST_F(X11HotKeyTest, AKeyboardMappingChangeMovesTheGrabToTheKeysNewKeycode) {
    X11HotKey hotKey(shippedTable());
    int presses = 0;
    hotKey.setHandler([&] { ++presses; });
    ASSERT_TRUE(hotKey.registerHotKey(48, kHotKeyControl).ok());
    std::uint8_t oldTab = hotKey.grabbedKeycodes().at(0);
    constexpr std::uint8_t kSpare = 200;
    ASSERT_NE(oldTab, kSpare);

    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    // Tab leaves its old key before it appears on the spare one, so for a moment no key carries it
    // and the hot key must get over that.
    remapKey(other, oldTab, 0);
    remapKey(other, kSpare, 0xff09);  // Tab
    xcb_disconnect(other);

    ASSERT_TRUE(pumpUntil([&] {
        const auto& grabbed = hotKey.grabbedKeycodes();
        return grabbed.size() == 1 && grabbed[0] == kSpare;
    }));
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    EXPECT_TRUE(pumpUntil([&] { return presses == 1; }));
}

TEST_F(X11HotKeyTest, AKeyMissingFromTheMappingForAWhileComesBackWithIt) {
    X11HotKey hotKey(shippedTable());
    ASSERT_TRUE(hotKey.registerHotKey(48, kHotKeyControl).ok());
    std::uint8_t tab = hotKey.grabbedKeycodes().at(0);
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));

    remapKey(other, tab, 0);  // no key carries Tab now
    xcb_flush(other);
    ASSERT_TRUE(pumpUntil([&] { return hotKey.grabbedKeycodes().empty(); }));
    EXPECT_TRUE(hotKey.isRegistered());  // still asked for: it is the keyboard that lacks it

    remapKey(other, tab, 0xff09);
    xcb_disconnect(other);
    EXPECT_TRUE(pumpUntil([&] { return hotKey.grabbedKeycodes() == std::vector<std::uint8_t>{tab}; }));
    hotKey.unregisterHotKey();
    EXPECT_FALSE(hotKey.isRegistered());
    EXPECT_TRUE(hotKey.grabbedKeycodes().empty());
}

// Moves every key of modifier row `from` (0 = Shift ... 7 = Mod5) to the empty row `to`.
void moveModifier(xcb_connection_t* connection, int from, int to) {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    ASSERT_NE(reply, nullptr);
    const int perRow = reply->keycodes_per_modifier;
    // The reply holds 8 rows of perRow keycodes end to end: with perRow 4, row 4 (Mod2) covers
    // entries 16 to 19. They are copied out before the reply is freed.
    std::vector<xcb_keycode_t> rows(xcb_get_modifier_mapping_keycodes(reply),
                                    xcb_get_modifier_mapping_keycodes(reply) + 8 * perRow);
    std::free(reply);
    for (int i = 0; i < perRow; ++i) {
        ASSERT_EQ(rows[to * perRow + i], 0) << "the target row must be empty";
        std::swap(rows[from * perRow + i], rows[to * perRow + i]);
    }
    xcb_set_modifier_mapping_reply_t* set = xcb_set_modifier_mapping_reply(
        connection, xcb_set_modifier_mapping(connection, std::uint8_t(perRow), rows.data()), nullptr);
    ASSERT_NE(set, nullptr);
    // A reply can still carry a refusal, for example Busy while an affected key is held down, so
    // the status is checked besides the reply.
    EXPECT_EQ(set->status, XCB_MAPPING_STATUS_SUCCESS);
    std::free(set);
}

// The server sends a mapping notice for changes that leave the hot key's key alone (and
// whenever presses come from another keyboard device); the grab is kept as it is then. A
// notice that moves a lock modifier must still move the grab's lock variants with it.
TEST_F(X11HotKeyTest, NumLockMovedToAnotherModifierKeepsTheHotKeyWorkingWithNumLockOn) {
    X11HotKey hotKey(shippedTable());
    int presses = 0;
    hotKey.setHandler([&] { ++presses; });
    ASSERT_TRUE(hotKey.registerHotKey(48, kHotKeyControl).ok());
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));

    remapKey(other, 200, 0xffc6);  // F9 on a spare key: a notice that changes nothing of the hot key
    pumpFor(200);
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    ASSERT_TRUE(pumpUntil([&] { return presses == 1; })) << "an unrelated change lost the hot key";

    moveModifier(other, 4, 5);  // Num_Lock from Mod2 to Mod3
    xcb_disconnect(other);
    // The keycode of Tab stays the same through this change, so grabbedKeycodes() has nothing to
    // wait for and a fixed time is pumped instead.
    pumpFor(200);
    ASSERT_EQ(pressKeys("Num_Lock"), 0);
    ASSERT_EQ(pressKeys("super+Tab"), 0);
    EXPECT_TRUE(pumpUntil([&] { return presses == 2; })) << "the grab kept NumLock's old modifier";
    ASSERT_EQ(pressKeys("Num_Lock"), 0);
}

}  // namespace
}  // namespace lumo
