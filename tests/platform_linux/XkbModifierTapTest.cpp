/*
 * Presses real modifier keys with xdotool on a virtual X server and compares the flags that the
 * tap reports. The handler set in SetUp appends each report to seen, and the tests pump events
 * until the expected report is there, since it arrives some time after the key press. The last
 * test runs without a server and covers a display that can't be opened.
 */
#include "platform/linux/XkbModifierTap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fakes/GLibPump.h"
#include "fakes/RunCommand.h"
#include "fakes/XvfbSession.h"
#include "platform/ModifierFlags.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// xdotool presses go through XTEST, as real keys reach the server: no window of the
// test has the focus, so what arrives comes from the keyboard state alone.
class XkbModifierTapTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT here leaves out the test body, but TearDown still runs, possibly
    // with tap still null.
    void SetUp() override {
        if (!XvfbSession::available() || xvfb_detail::findProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        // The server must be up before the tap is made, because the tap is given no display name
        // and has to find this one.
        _x = std::make_unique<XvfbSession>(false);
        ASSERT_TRUE(_x->ok()) << _x->error();
        tap = std::make_unique<XkbModifierTap>();
        ASSERT_TRUE(tap->isAvailable());
        tap->setHandler([this](std::uint64_t flags) { seen.push_back(flags); });
    }
    void TearDown() override {
        // A test that stops at an ASSERT between keydown and keyup leaves its key held, so all
        // four are released here.
        if (tap) runCommand({"xdotool", "keyup", "shift", "alt", "ctrl", "super"});
    }
    static bool xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> line{"xdotool"};
        line.insert(line.end(), args.begin(), args.end());
        return runCommand(line).exitCode == 0;
    }

    // Declared before tap so that it is destroyed after it: the tap goes while its server is still
    // running.
    std::unique_ptr<XvfbSession> _x;
    std::unique_ptr<XkbModifierTap> tap;
    std::vector<std::uint64_t> seen;
};

TEST_F(XkbModifierTapTest, EachModifierPressAndReleaseIsReportedWithTheNewFlags) {
    tap->enable();
    struct Case {
        const char* key;
        // Two names cross over: Ctrl reports Command and Super reports Control.
        std::uint64_t flag;
    } cases[] = {{"alt", ModifierFlag::Option},
                 {"shift", ModifierFlag::Shift},
                 {"ctrl", ModifierFlag::Command},
                 {"super", ModifierFlag::Control}};
    for (const Case& c : cases) {
        seen.clear();
        ASSERT_TRUE(xdotool({"keydown", c.key}));
        ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); })) << c.key;
        // The whole value is compared, so a flag left over from the previous key would fail here.
        EXPECT_EQ(seen.back(), c.flag) << c.key;
        ASSERT_TRUE(xdotool({"keyup", c.key}));
        // The press already put one report in seen, so the release has to be awaited as a second
        // one.
        ASSERT_TRUE(pumpUntil([&] { return seen.size() >= 2; })) << c.key;
        EXPECT_EQ(seen.back(), 0u) << c.key;
    }
}

TEST_F(XkbModifierTapTest, HeldModifiersAddUpAndCapsLockStaysUntilPressedAgain) {
    tap->enable();
    ASSERT_TRUE(xdotool({"keydown", "shift", "keydown", "alt"}));
    // Shift may be reported alone before Alt joins it, so the wait is for the combined value and
    // not for the first report.
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && seen.back() == (ModifierFlag::Shift | ModifierFlag::Option); }));
    ASSERT_TRUE(xdotool({"keyup", "alt", "keyup", "shift"}));
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == 0u; }));

    seen.clear();
    // This is a full press and release. The flag outlasts the release because Caps Lock locks, and
    // the second press clears it.
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), ModifierFlag::CapsLock);
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    EXPECT_TRUE(pumpUntil([&] { return seen.back() == 0u; }));
}

TEST_F(XkbModifierTapTest, NothingIsReportedWhileDisabled) {
    EXPECT_FALSE(tap->isEnabled());
    ASSERT_TRUE(xdotool({"key", "alt"}));
    // That nothing arrives can't be waited for as a condition, so a fixed time is given for a
    // wrong report to turn up.
    pumpFor(300);
    EXPECT_TRUE(seen.empty()) << "never enabled";

    tap->enable();
    tap->disable();
    ASSERT_TRUE(xdotool({"key", "shift"}));
    pumpFor(300);
    EXPECT_TRUE(seen.empty()) << "enabled, then disabled";

    // A modifier held while the tap turns on is where it starts from, not a change.
    ASSERT_TRUE(xdotool({"keydown", "alt"}));
    tap->enable();
    pumpFor(200);
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(xdotool({"keyup", "alt"}));
    ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
    // The release is reported as a change to 0, which shows that the held Alt was taken in as the
    // starting state.
    EXPECT_EQ(seen.back(), 0u);
}

TEST(XkbModifierTapWithoutDisplay, IsUnavailableAndEnablingDoesNothing) {
    XkbModifierTap tap(":4711");
    EXPECT_FALSE(tap.isAvailable());
    tap.enable();
    EXPECT_FALSE(tap.isEnabled());
}

}  // namespace
}  // namespace lumo
