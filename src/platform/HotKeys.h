#pragma once
// The system-wide hot key: one key with modifiers that reaches Lumo whichever
// application is in front. Key codes and modifier bits are the ones stored in
// the settings (`hotKeyCode`, `hotKeyModifiers`); each desktop translates them.

#include <functional>
#include <string>

namespace lumo {

// The modifier bits of `hotKeyModifiers`. On Linux Command is Ctrl, Control is
// Super, Option is Alt.
enum HotKeyModifier : int {
    kHotKeyCommand = 256,
    kHotKeyShift = 512,
    kHotKeyOption = 2048,
    kHotKeyControl = 4096,
};

// How a registration went: the hot key works, or why it does not.
enum class HotKeyStatus {
    Registered,
    NoSuchKey,  // the key code names no key of this keyboard
    Taken,      // another program holds the combination
    NoDesktop,  // no connection to the desktop's key service
};

struct HotKeyRegistration {
    HotKeyStatus status = HotKeyStatus::Registered;
    std::string reason;  // empty when registered; else a sentence for the log

    bool ok() const { return status == HotKeyStatus::Registered; }
};

class HotKeys {
public:
    using Handler = std::function<void()>;

    virtual ~HotKeys() = default;

    // The handler runs on the main loop each time the registered hot key is pressed.
    // Installed once; it stays across re-registrations.
    virtual void setHandler(Handler handler) = 0;

    // Registers the hot key, replacing the one registered before (at most one at a
    // time). When the desktop refuses it the answer says why, the reason is logged,
    // and no hot key is registered.
    virtual HotKeyRegistration registerHotKey(int keyCode, int modifiers) = 0;
    virtual void unregisterHotKey() = 0;
    virtual bool isRegistered() const = 0;
};

}  // namespace lumo
