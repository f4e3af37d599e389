/*
 * Sends single key events through LMNSAppSubclass::sendEvent and checks, for each kind of key
 * window, whether the event was taken and how the window was asked to close. The window side is a
 * fake host that logs each call in order. One table drives the test: a row picks the window kind,
 * the event and the panel's answer, then the return value and the whole log are compared. An extra
 * call or a changed order therefore fails a row just as a lost call does.
 */
#include "shell/LMNSAppSubclass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/GridEvents.h"

namespace lumo {
namespace {

// Records how the key window was asked to close; the launcher panel takes its own key
// equivalents while `panelTakesKeys` (the grid has a filter to clear).
class FakeKeyWindows : public KeyWindowHost {
public:
    KeyWindowKind keyWindowKind() const override { return kind; }
    bool launcherPanelPerformKeyEquivalent(const KeyEvent&) override {
        // Logged before the answer is given, so a key the panel refuses still leaves its mark:
        // Escape with no filter gives "panel key" and then "panel close button".
        calls.push_back("panel key");
        return panelTakesKeys;
    }
    void performCloseOfLauncherPanel() override { calls.push_back("panel close button"); }
    void endKeySheet() override { calls.push_back("end sheet"); }
    void cancelKeyPanel() override { calls.push_back("cancel panel"); }
    void closeKeyWindow() override { calls.push_back("close window"); }

    KeyWindowKind kind = KeyWindowKind::LauncherPanel;
    bool panelTakesKeys = false;
    std::vector<std::string> calls;
};

// Both character fields get the same text, so a case does not depend on which of the two sendEvent
// reads.
KeyEvent key(std::u32string characters, std::uint64_t flags = 0) {
    KeyEvent event;
    event.characters = characters;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = flags;
    return event;
}

const std::u32string kEscape(1, KeyCharacter::Escape);
// The Ctrl of the case names travels as the Command flag, not as ModifierFlag::Control.
constexpr std::uint64_t kCtrl = ModifierFlag::Command;

TEST(LMNSAppSubclass, CloseAndCancelKeysReachEveryKindOfWindow) {
    struct Case {
        const char* what;
        KeyEvent event;
        KeyWindowKind kind;
        bool panelTakesKeys;
        // What sendEvent must return. The rows with false also expect an empty log: an event that
        // goes on must not have touched the window first.
        bool taken;
        std::vector<std::string> calls;
    } cases[] = {
        {"Ctrl+W on the panel clicks its close button", key(U"w", kCtrl), KeyWindowKind::LauncherPanel, false, true,
         {"panel close button"}},
        {"Escape with a filter: the grid clears it, the panel stays", key(kEscape), KeyWindowKind::LauncherPanel,
         true, true, {"panel key"}},
        {"Escape with nothing to clear closes the panel", key(kEscape), KeyWindowKind::LauncherPanel, false, true,
         {"panel key", "panel close button"}},
        {"Ctrl+period is Escape", key(U".", kCtrl), KeyWindowKind::LauncherPanel, false, true,
         {"panel key", "panel close button"}},
        {"Alt+Escape counts as Escape", key(kEscape, ModifierFlag::Option), KeyWindowKind::LauncherPanel, false,
         true, {"panel key", "panel close button"}},
        {"Shift+Escape counts as Escape", key(kEscape, ModifierFlag::Shift), KeyWindowKind::Sheet, false, true,
         {"end sheet"}},
        {"Escape in a sheet ends it", key(kEscape), KeyWindowKind::Sheet, false, true, {"end sheet"}},
        {"Escape in the About window cancels it", key(kEscape), KeyWindowKind::Panel, false, true, {"cancel panel"}},
        {"Ctrl+W in a plain window closes it", key(U"w", kCtrl), KeyWindowKind::Window, false, true,
         {"close window"}},
        {"Escape with no key window is taken and does nothing", key(kEscape), KeyWindowKind::None, false, true, {}},
        {"Ctrl+Escape goes on unchanged", key(kEscape, kCtrl), KeyWindowKind::LauncherPanel, false, false, {}},
        {"a plain w is typing", key(U"w"), KeyWindowKind::LauncherPanel, false, false, {}},
        {"a plain period is typing", key(U"."), KeyWindowKind::LauncherPanel, false, false, {}},
        {"two characters are not looked at", key(U"ww", kCtrl), KeyWindowKind::LauncherPanel, false, false, {}},
        {"no character is not looked at", key(U"", kCtrl), KeyWindowKind::LauncherPanel, false, false, {}},
    };
    for (const Case& c : cases) {
        // A fresh host for each row starts with an empty log, so calls from one row cannot leak
        // into the next.
        FakeKeyWindows windows;
        windows.kind = c.kind;
        windows.panelTakesKeys = c.panelTakesKeys;
        LMNSAppSubclass application(windows);
        EXPECT_EQ(application.sendEvent(c.event), c.taken) << c.what;
        EXPECT_EQ(windows.calls, c.calls) << c.what;
    }
}

}  // namespace
}  // namespace lumo
