#pragma once
// What the application object asks of the desktop about the window that has the
// keyboard focus: what kind of window it is, and the ways to close each kind.

namespace lumo {

struct KeyEvent;

enum class KeyWindowKind {
    None,           // no window of Lumo has the keyboard focus
    LauncherPanel,  // the panel with the grid
    Sheet,          // a sheet attached to the panel
    Panel,          // a panel of its own, such as the About window
    Window,         // any other window of Lumo
};

class KeyWindowHost {
public:
    virtual ~KeyWindowHost() = default;
    virtual KeyWindowKind keyWindowKind() const = 0;
    // The launcher panel's own key equivalents (the grid's Escape and Ctrl+period first
    // clear what was typed); true when it took the key.
    virtual bool launcherPanelPerformKeyEquivalent(const KeyEvent& event) = 0;
    // The launcher panel's close button, clicked.
    virtual void performCloseOfLauncherPanel() = 0;
    virtual void endKeySheet() = 0;
    // A panel's cancel action (its Escape button).
    virtual void cancelKeyPanel() = 0;
    virtual void closeKeyWindow() = 0;
};

}  // namespace lumo
