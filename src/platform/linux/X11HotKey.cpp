#include "platform/linux/X11HotKey.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

#include "support/Log.h"

namespace lumo {

namespace {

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

X11HotKey::X11HotKey(KeyCodeTable table, const std::string& displayName)
    : _table(std::move(table)), _x(displayName), _connection(_x.connection()), _root(_x.root()) {
    if (!_x.isConnected()) return;
    _symbols = xcb_key_symbols_alloc(_connection);
    readModifierMasks();
    _x.setEventHandler([this](xcb_generic_event_t* event) { handleEvent(event); });
    _x.setLostHandler([this] { connectionLost(); });
}

X11HotKey::~X11HotKey() {
    if (isConnected()) ungrab();
    if (_symbols) xcb_key_symbols_free(_symbols);
}

bool X11HotKey::isConnected() const { return _x.isConnected(); }

std::uint16_t X11HotKey::modifierMaskFor(int modifiers) const {
    std::uint16_t mask = 0;
    if (modifiers & kHotKeyCommand) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kHotKeyShift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kHotKeyOption) mask |= _masks.alt;
    if (modifiers & kHotKeyControl) mask |= _masks.super;
    return mask;
}

HotKeyRegistration X11HotKey::registerHotKey(int keyCode, int modifiers) {
    unregisterHotKey();
    _keyCode = keyCode;
    _modifiers = modifiers;
    _failureReported = false;
    if (!isConnected())
        return refuse(HotKeyStatus::NoDesktop, "Cannot register the hot key " +
                                                   describeHotKey(_table, keyCode, modifiers) +
                                                   ": no connection to the X display");
    HotKeyRegistration result = grab();
    _wanted = result.ok();
    _x.drainQueuedSoon();
    return result;
}

void X11HotKey::unregisterHotKey() {
    _wanted = false;
    if (isConnected()) ungrab();
    _grabbed.clear();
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

std::vector<X11HotKey::Combination> X11HotKey::combinationsForKey() const {
    xcb_keysym_t keysym = _table.keysymForCode(_keyCode);
    xcb_keycode_t* keycodes = keysym ? xcb_key_symbols_get_keycode(_symbols, keysym) : nullptr;
    std::vector<std::uint8_t> found;
    for (xcb_keycode_t* k = keycodes; k && *k != XCB_NO_SYMBOL; ++k)
        if (std::find(found.begin(), found.end(), *k) == found.end()) found.push_back(*k);
    std::free(keycodes);
    const std::uint16_t mask = modifierMaskFor(_modifiers);
    std::vector<Combination> combinations;
    for (std::uint8_t keycode : found)
        for (std::uint16_t lock : lockVariants())
            combinations.push_back({keycode, static_cast<std::uint16_t>(mask | lock)});
    return combinations;
}

HotKeyRegistration X11HotKey::grab() {
    std::string name = describeHotKey(_table, _keyCode, _modifiers);
    const std::vector<Combination> combinations = combinationsForKey();
    if (combinations.empty()) {
        _grabbed.clear();
        _grabbedKeycodes.clear();
        return refuse(HotKeyStatus::NoSuchKey, "Cannot register the hot key " + name + ": the keyboard has no such key");
    }

    std::vector<xcb_void_cookie_t> cookies;
    for (const Combination& c : combinations)
        cookies.push_back(xcb_grab_key_checked(_connection, 0, _root, c.modifiers, c.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(_connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    _grabbed = combinations;
    _grabbedKeycodes.clear();
    for (const Combination& c : combinations)
        if (std::find(_grabbedKeycodes.begin(), _grabbedKeycodes.end(), c.keycode) == _grabbedKeycodes.end())
            _grabbedKeycodes.push_back(c.keycode);
    _grabbedMask = modifierMaskFor(_modifiers);
    if (refused) {
        // Half a hot key (some lock states only) would puzzle more than none.
        ungrab();
        return refuse(HotKeyStatus::Taken, "Cannot register the hot key " + name + ": another program holds it");
    }
    return {};
}

void X11HotKey::ungrab() {
    ungrabCombinations(_grabbed);
    _grabbed.clear();
    _grabbedKeycodes.clear();
}

void X11HotKey::ungrabCombinations(const std::vector<Combination>& combinations) {
    if (combinations.empty()) return;
    xcb_void_cookie_t last{};
    for (const Combination& c : combinations) last = xcb_ungrab_key_checked(_connection, c.keycode, _root, c.modifiers);
    // Waiting for the server to have done it means the key is free for others on return.
    if (xcb_generic_error_t* error = xcb_request_check(_connection, last)) std::free(error);
}

HotKeyRegistration X11HotKey::refuse(HotKeyStatus status, const std::string& reason) {
    if (!_failureReported) logMessage(reason);
    _failureReported = true;
    return {status, reason};
}

void X11HotKey::readModifierMasks() { _masks = readX11ModifierMasks(_connection, _symbols); }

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
    xcb_refresh_keyboard_mapping(_symbols, mapping);
    readModifierMasks();
    if (!_wanted) return;
    // The server announces a new mapping whenever key presses come from another keyboard
    // device (the first synthetic press, a second keyboard plugged in), mostly with the same
    // keys. The grab is only moved when the key or its modifiers really moved, and the new
    // one is taken before the old goes: with no grab in between, a hot key pressed just
    // then went to the focused window instead.
    const std::vector<Combination> before = _grabbed;
    if (combinationsForKey() == before) return;
    grab();  // a key gone from the mapping comes back with it, so it stays wanted
    // What the new grab does not hold: all of it when the key is gone or now taken.
    std::vector<Combination> stale;
    for (const Combination& c : before)
        if (std::find(_grabbed.begin(), _grabbed.end(), c) == _grabbed.end()) stale.push_back(c);
    ungrabCombinations(stale);
}

void X11HotKey::connectionLost() {
    logMessage("Lost the connection to the X display; the hot key is off");
    _grabbed.clear();
    _grabbedKeycodes.clear();
    _wanted = false;
}

}  // namespace lumo
