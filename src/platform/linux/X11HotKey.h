#pragma once
// The hot key as an X11 key grab on the root window. It keeps its own xcb
// connection, watched from the GLib main context (the one Qt's loop runs), so
// key presses reach the handler on the main loop with or without Qt.
//
// One grab per keycode of the key and per lock-key state ({none, Caps Lock,
// Num Lock, both}), so the hot key works whichever locks are on. Keyboard
// mapping changes regrab, since they may move the key or the modifiers.

#include <glib.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HotKeys.h"
#include "platform/linux/KeyCodeTable.h"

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
    bool registerHotKey(int keyCode, int modifiers) override;
    void unregisterHotKey() override;
    // A registration stays in force while the keyboard mapping lacks the key for a
    // moment (the grab returns with the key); a refused one is not registered at all.
    bool isRegistered() const override { return _wanted; }

    // The X keycodes currently grabbed (a key may sit on several).
    const std::vector<std::uint8_t>& grabbedKeycodes() const { return _grabbedKeycodes; }
    // The X modifier mask that `modifiers` (the settings' bits) stands for here.
    std::uint16_t modifierMaskFor(int modifiers) const;

private:
    struct ModifierMasks {
        std::uint16_t alt = XCB_MOD_MASK_1;
        std::uint16_t numLock = XCB_MOD_MASK_2;
        std::uint16_t super = XCB_MOD_MASK_4;
    };

    bool grab();
    void ungrab();
    std::vector<std::uint16_t> lockVariants() const;
    void readModifierMasks();
    void reportFailureOnce(const std::string& message);

    void handleEvent(xcb_generic_event_t* event);
    void handleKeyPress(const xcb_key_press_event_t* event);
    void handleMappingChange(xcb_generic_event_t* event);
    void drainEvents(bool readSocket);
    void scheduleQueuedDrain();
    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean onQueuedDrain(gpointer self);

    KeyCodeTable _table;
    Handler _handler;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = 0;
    xcb_key_symbols_t* _symbols = nullptr;
    ModifierMasks _masks;
    guint _watch = 0;
    guint _queuedDrain = 0;

    bool _wanted = false;  // a hot key was accepted and not unregistered since
    int _keyCode = -1;
    int _modifiers = 0;
    bool _failureReported = false;
    std::vector<std::uint8_t> _grabbedKeycodes;
    std::uint16_t _grabbedMask = 0;
};

}  // namespace lumo
