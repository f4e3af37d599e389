#include "platform/linux/X11HotKey.h"

#include <glib-unix.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

#include "support/Log.h"

namespace lumo {

namespace {

constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltL = 0xffe9, kAltR = 0xffea, kMetaL = 0xffe7, kMetaR = 0xffe8;
constexpr xcb_keysym_t kSuperL = 0xffeb, kSuperR = 0xffec;
// The modifier bits an event's state can carry from the keyboard.
constexpr std::uint16_t kKeyboardModifiers = 0xff;

std::string describeHotKey(const KeyCodeTable& table, int keyCode, int modifiers) {
    std::string text;
    if (modifiers & kHotKeyControl) text += "Super+";
    if (modifiers & kHotKeyOption) text += "Alt+";
    if (modifiers & kHotKeyCommand) text += "Ctrl+";
    if (modifiers & kHotKeyShift) text += "Shift+";
    const KeyCodeRow* row = table.rowForTag(keyCode);
    return text + (row ? row->title : "key " + std::to_string(keyCode));
}

}  // namespace

X11HotKey::X11HotKey(KeyCodeTable table, const std::string& displayName) : _table(std::move(table)) {
    _connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) return;
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return;
    _root = screens.data->root;
    _symbols = xcb_key_symbols_alloc(_connection);
    readModifierMasks();
    _watch = g_unix_fd_add(xcb_get_file_descriptor(_connection),
                           static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &X11HotKey::onReadable, this);
}

X11HotKey::~X11HotKey() {
    if (isConnected()) ungrab();
    if (_watch) g_source_remove(_watch);
    if (_queuedDrain) g_source_remove(_queuedDrain);
    if (_symbols) xcb_key_symbols_free(_symbols);
    xcb_disconnect(_connection);
}

bool X11HotKey::isConnected() const { return _connection && !xcb_connection_has_error(_connection) && _root; }

std::uint16_t X11HotKey::modifierMaskFor(int modifiers) const {
    std::uint16_t mask = 0;
    if (modifiers & kHotKeyCommand) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kHotKeyShift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kHotKeyOption) mask |= _masks.alt;
    if (modifiers & kHotKeyControl) mask |= _masks.super;
    return mask;
}

bool X11HotKey::registerHotKey(int keyCode, int modifiers) {
    unregisterHotKey();
    _keyCode = keyCode;
    _modifiers = modifiers;
    _failureReported = false;
    if (!isConnected()) {
        reportFailureOnce("Cannot register the hot key " + describeHotKey(_table, keyCode, modifiers) +
                          ": no connection to the X display");
        _wanted = false;
        return false;
    }
    _wanted = grab();
    scheduleQueuedDrain();
    return _wanted;
}

void X11HotKey::unregisterHotKey() {
    _wanted = false;
    if (isConnected()) ungrab();
    _grabbedKeycodes.clear();
}

std::vector<std::uint16_t> X11HotKey::lockVariants() const {
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (_masks.numLock) {
        variants.push_back(_masks.numLock);
        variants.push_back(static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | _masks.numLock));
    }
    return variants;
}

bool X11HotKey::grab() {
    std::string name = describeHotKey(_table, _keyCode, _modifiers);
    xcb_keysym_t keysym = _table.keysymForCode(_keyCode);
    xcb_keycode_t* keycodes = keysym ? xcb_key_symbols_get_keycode(_symbols, keysym) : nullptr;
    std::vector<std::uint8_t> found;
    for (xcb_keycode_t* k = keycodes; k && *k != XCB_NO_SYMBOL; ++k)
        if (std::find(found.begin(), found.end(), *k) == found.end()) found.push_back(*k);
    std::free(keycodes);
    if (found.empty()) {
        reportFailureOnce("Cannot register the hot key " + name + ": the keyboard has no such key");
        return false;
    }

    std::uint16_t mask = modifierMaskFor(_modifiers);
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint8_t keycode : found)
        for (std::uint16_t lock : lockVariants())
            cookies.push_back(xcb_grab_key_checked(_connection, 0, _root, static_cast<std::uint16_t>(mask | lock),
                                                   keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    _grabbedKeycodes = found;
    _grabbedMask = mask;
    if (refused) {
        // Half a hot key (some lock states only) would puzzle more than none.
        ungrab();
        reportFailureOnce("Cannot register the hot key " + name + ": another program holds it");
        return false;
    }
    return true;
}

void X11HotKey::ungrab() {
    if (_grabbedKeycodes.empty()) return;
    xcb_void_cookie_t last{};
    for (std::uint8_t keycode : _grabbedKeycodes)
        for (std::uint16_t lock : lockVariants())
            last = xcb_ungrab_key_checked(_connection, keycode, _root, static_cast<std::uint16_t>(_grabbedMask | lock));
    // Waiting for the server to have done it means the key is free for others on return.
    if (xcb_generic_error_t* error = xcb_request_check(_connection, last)) std::free(error);
    _grabbedKeycodes.clear();
}

void X11HotKey::reportFailureOnce(const std::string& message) {
    if (_failureReported) return;
    _failureReported = true;
    logMessage(message);
}

void X11HotKey::readModifierMasks() {
    ModifierMasks masks;
    masks.alt = masks.numLock = masks.super = 0;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(_connection, xcb_get_modifier_mapping(_connection), nullptr);
    if (!reply) {
        _masks = ModifierMasks{};
        return;
    }
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply);
    int perModifier = reply->keycodes_per_modifier;
    // Shift, Lock and Control are fixed; Mod1..Mod5 are wherever the keymap puts them.
    for (int modifier = 3; modifier < 8; ++modifier) {
        auto bit = static_cast<std::uint16_t>(1u << modifier);
        for (int i = 0; i < perModifier; ++i) {
            xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == XCB_NO_SYMBOL) continue;
            for (int column = 0; column < 4; ++column) {
                xcb_keysym_t sym = xcb_key_symbols_get_keysym(_symbols, keycode, column);
                if (sym == kNumLock) masks.numLock |= bit;
                else if (sym == kSuperL || sym == kSuperR) masks.super |= bit;
                else if (sym == kAltL || sym == kAltR || sym == kMetaL || sym == kMetaR) masks.alt |= bit;
            }
        }
    }
    std::free(reply);
    // A keymap without Alt or Super keys: keep the usual places so that a grab still means something.
    if (!masks.alt) masks.alt = XCB_MOD_MASK_1;
    if (!masks.super) masks.super = XCB_MOD_MASK_4;
    _masks = masks;
}

void X11HotKey::handleEvent(xcb_generic_event_t* event) {
    switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS: handleKeyPress(reinterpret_cast<xcb_key_press_event_t*>(event)); break;
        case XCB_MAPPING_NOTIFY: handleMappingChange(event); break;
        default: break;
    }
}

void X11HotKey::handleKeyPress(const xcb_key_press_event_t* event) {
    if (_grabbedKeycodes.empty()) return;
    if (std::find(_grabbedKeycodes.begin(), _grabbedKeycodes.end(), event->detail) == _grabbedKeycodes.end()) return;
    auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | _masks.numLock);
    if ((event->state & kKeyboardModifiers & ~locks) != _grabbedMask) return;
    if (_handler) _handler();
}

void X11HotKey::handleMappingChange(xcb_generic_event_t* event) {
    auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
    if (mapping->request == XCB_MAPPING_POINTER) return;
    // Ungrab under the old masks before learning the new ones.
    if (!_grabbedKeycodes.empty()) ungrab();
    xcb_refresh_keyboard_mapping(_symbols, mapping);
    readModifierMasks();
    if (_wanted) grab();
}

void X11HotKey::drainEvents(bool readSocket) {
    while (xcb_generic_event_t* event =
               readSocket ? xcb_poll_for_event(_connection) : xcb_poll_for_queued_event(_connection)) {
        handleEvent(event);
        std::free(event);
    }
}

// Replies read while registering may have brought events into xcb's queue that the
// socket will not announce again.
void X11HotKey::scheduleQueuedDrain() {
    if (!_queuedDrain) _queuedDrain = g_idle_add(&X11HotKey::onQueuedDrain, this);
}

gboolean X11HotKey::onQueuedDrain(gpointer self) {
    auto* hotKey = static_cast<X11HotKey*>(self);
    hotKey->_queuedDrain = 0;
    if (hotKey->isConnected()) hotKey->drainEvents(false);
    return G_SOURCE_REMOVE;
}

gboolean X11HotKey::onReadable(gint, GIOCondition condition, gpointer self) {
    auto* hotKey = static_cast<X11HotKey*>(self);
    if (hotKey->isConnected()) hotKey->drainEvents(true);
    if (!hotKey->isConnected() || (condition & (G_IO_HUP | G_IO_ERR))) {
        logMessage("Lost the connection to the X display; the hot key is off");
        hotKey->_watch = 0;
        hotKey->_grabbedKeycodes.clear();
        hotKey->_wanted = false;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace lumo
