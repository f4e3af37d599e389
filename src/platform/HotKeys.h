#pragma once
// The system-wide hot key: one key with modifiers that reaches Lumo whichever
// application is in front. Key codes and modifier bits are the ones stored in
// the settings (`hotKeyCode`, `hotKeyModifiers`); each desktop translates them.

#include <functional>

namespace lumo {

// The modifier bits of `hotKeyModifiers`. On Linux Command is Ctrl, Control is
// Super, Option is Alt.
enum HotKeyModifier : int {
    kHotKeyCommand = 256,
    kHotKeyShift = 512,
    kHotKeyOption = 2048,
    kHotKeyControl = 4096,
};

class HotKeys {
public:
    using Handler = std::function<void()>;

    virtual ~HotKeys() = default;

    // The handler runs on the main loop each time the registered hot key is pressed.
    // Installed once; it stays across re-registrations.
    virtual void setHandler(Handler handler) = 0;

    // Registers the hot key, replacing the one registered before (at most one at a
    // time). False when the desktop refuses it (unknown key, or another program owns
    // the combination); then no hot key is registered.
    virtual bool registerHotKey(int keyCode, int modifiers) = 0;
    virtual void unregisterHotKey() = 0;
    virtual bool isRegistered() const = 0;
};

}  // namespace lumo
