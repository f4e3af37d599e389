#pragma once
// The hot key as an X11 key grab on the root window, on a connection of its own
// (XcbEventConnection), so key presses reach the handler on the main loop with or
// without Qt.
//
// One grab per keycode of the key and per lock-key state ({none, Caps Lock,
// Num Lock, both}), so the hot key works whichever locks are on. Keyboard
// mapping changes regrab, since they may move the key or the modifiers.

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HotKeys.h"
#include "platform/linux/X11ModifierMasks.h"
#include "platform/linux/XcbEventConnection.h"
#include "support/KeyCodeTable.h"

typedef struct _XCBKeySymbols xcb_key_symbols_t;

namespace lumo {

class X11HotKey : public HotKeys {
public:
    // Connects to `displayName` (empty: $DISPLAY). Key codes are translated through `table`.
    explicit X11HotKey(KeyCodeTable table, const std::string& displayName = {});
    ~X11HotKey() override;
    X11HotKey(const X11HotKey&) = delete;
    X11HotKey& operator=(const X11HotKey&) = delete;

    bool isConnected() const;

    void setHandler(Handler handler) override { _handler = std::move(handler); }
    HotKeyRegistration registerHotKey(int keyCode, int modifiers) override;
    void unregisterHotKey() override;
    // A registration stays in force while the keyboard mapping lacks the key for a
    // moment (the grab returns with the key); a refused one is not registered at all.
    bool isRegistered() const override { return _wanted; }

    // The X keycodes currently grabbed (a key may sit on several).
    const std::vector<std::uint8_t>& grabbedKeycodes() const { return _grabbedKeycodes; }
    // The X modifier mask that `modifiers` (the settings' bits) stands for here.
    std::uint16_t modifierMaskFor(int modifiers) const;

private:
    // One grabbed key with one modifier state (the hot key's modifiers plus a lock variant).
    struct Combination {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
        bool operator==(const Combination&) const = default;
    };

    // What the hot key is under the current keyboard mapping; empty when no key has its symbol.
    std::vector<Combination> combinationsForKey() const;
    HotKeyRegistration grab();
    void ungrab();
    void ungrabCombinations(const std::vector<Combination>& combinations);
    std::vector<std::uint16_t> lockVariants() const;
    void readModifierMasks();
    HotKeyRegistration refuse(HotKeyStatus status, const std::string& reason);

    void handleEvent(xcb_generic_event_t* event);
    void handleKeyPress(const xcb_key_press_event_t* event);
    void handleMappingChange(xcb_generic_event_t* event);
    void connectionLost();

    KeyCodeTable _table;
    Handler _handler;
    XcbEventConnection _x;
    xcb_connection_t* _connection = nullptr;  // _x's
    xcb_window_t _root = 0;
    xcb_key_symbols_t* _symbols = nullptr;
    X11ModifierMasks _masks;

    bool _wanted = false;  // a hot key was accepted and not unregistered since
    int _keyCode = -1;
    int _modifiers = 0;
    bool _failureReported = false;  // for the current key: a mapping change may fail it again
    std::vector<Combination> _grabbed;  // exactly what the server holds for Lumo
    std::vector<std::uint8_t> _grabbedKeycodes;
    std::uint16_t _grabbedMask = 0;
};

}  // namespace lumo
