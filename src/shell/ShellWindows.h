#pragma once
// The windows of Lumo beside its panel that the controller opens from its menus
// and closes when the panel hides: the About window, the preferences, the
// exclusion sheet and the welcome assistant. Each is provided by the part of the
// shell that builds it; a window this build does not provide is left out of the
// menus, never shown as an entry that does nothing. Main thread only.

namespace lumo {

enum class ShellWindow { About, Preferences, Exclusions, Welcome };

class ShellWindows {
public:
    virtual ~ShellWindows() = default;

    // Whether this build has the window at all.
    virtual bool provides(ShellWindow window) const = 0;
    // Whether it is open now; false for a window not provided.
    virtual bool isVisible(ShellWindow window) const = 0;
    // Opens it, or brings it to the front when it is open already. Nothing for a
    // window not provided.
    virtual void open(ShellWindow window) = 0;
    // Closes it when it is open.
    virtual void close(ShellWindow window) = 0;
};

}  // namespace lumo
