/*
 * Follows the modifier keys through XKB state events and reports each change of Lumo's flags to a
 * handler. The constructor negotiates the extension and reads which modifier bits mean Alt and
 * Super; enable() then selects the events and records the keys already held. Events arrive through
 * the connection's handler, are translated to flags and are passed on only when those differ from
 * the last ones. A keyboard mapping change renews the masks, and a lost connection turns the tap
 * off.
 */
#include "platform/linux/XkbModifierTap.h"

#include <xcb/xcb_keysyms.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

#include "platform/ModifierFlags.h"
#include "support/Log.h"

namespace lumo {

namespace {
// Base, latched and locked parts all change the effective modifiers ("mods").
constexpr std::uint16_t kModifierParts = XCB_XKB_STATE_PART_MODIFIER_STATE | XCB_XKB_STATE_PART_MODIFIER_BASE |
                                         XCB_XKB_STATE_PART_MODIFIER_LATCH | XCB_XKB_STATE_PART_MODIFIER_LOCK;
}  // namespace

XkbModifierTap::XkbModifierTap(const std::string& displayName) : _x(displayName) {
    if (!_x.isConnected()) return;
    xcb_connection_t* c = _x.connection();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!extension || !extension->present) return;
    // XKB has to be negotiated on a connection before its other requests are used; the server may
    // also answer that it does not support this version.
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    _xkb = use && use->supported;
    std::free(use);
    if (!_xkb) return;
    _xkbFirstEvent = extension->first_event;
    _symbols = xcb_key_symbols_alloc(c);
    _masks = readX11ModifierMasks(c, _symbols);
    _x.setEventHandler([this](xcb_generic_event_t* event) { handleEvent(event); });
    _x.setLostHandler([this] {
        logMessage("Lost the connection to the X display; modifier keys are no longer followed");
        // Makes isAvailable() false, so later enable() and disable() calls send nothing over the
        // dead connection.
        _xkb = false;
        _enabled = false;
    });
}

XkbModifierTap::~XkbModifierTap() {
    if (_symbols) xcb_key_symbols_free(_symbols);
}

bool XkbModifierTap::isAvailable() const { return _xkb && _x.isConnected(); }

// Control becomes Command and Super becomes Control. A state of 0x05, Shift plus Control, gives
// Shift and Command. The Alt and Super bits depend on the keyboard mapping and so come from
// _masks.
std::uint64_t XkbModifierTap::flagsForModifierState(std::uint16_t state) const {
    std::uint64_t flags = 0;
    if (state & XCB_MOD_MASK_SHIFT) flags |= ModifierFlag::Shift;
    if (state & XCB_MOD_MASK_LOCK) flags |= ModifierFlag::CapsLock;
    if (state & XCB_MOD_MASK_CONTROL) flags |= ModifierFlag::Command;
    if (state & _masks.alt) flags |= ModifierFlag::Option;
    if (state & _masks.super) flags |= ModifierFlag::Control;
    return flags;
}

void XkbModifierTap::enable() {
    if (_enabled || !isAvailable()) return;
    if (!selectStateEvents(true)) {
        logMessage("Failed to follow the modifier keys: the X server refused the keyboard state events");
        return;
    }
    _enabled = true;
    // What is held already is where changes start from; it is not itself a change.
    readCurrentState();
}

void XkbModifierTap::disable() {
    if (!_enabled) return;
    // Cleared first, so that state events still under way are ignored by handleStateChange().
    _enabled = false;
    if (isAvailable()) selectStateEvents(false);
}

bool XkbModifierTap::selectStateEvents(bool select) {
    xcb_xkb_select_events_details_t details{};
    // affectState names the parts to change and stateDetails their new setting, so zero there
    // deselects all of them.
    details.affectState = kModifierParts;
    details.stateDetails = select ? kModifierParts : 0;
    xcb_connection_t* c = _x.connection();
    xcb_void_cookie_t cookie = xcb_xkb_select_events_aux_checked(
        c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0, &details);
    // Waits for the server's answer. Events read during that wait land in xcb's queue, which is
    // why a drain is requested below.
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    bool accepted = !error;
    std::free(error);
    _x.drainQueuedSoon();
    return accepted;
}

void XkbModifierTap::readCurrentState() {
    xcb_connection_t* c = _x.connection();
    if (xcb_xkb_get_state_reply_t* state =
            xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr)) {
        // Without a reply the previous flags stay as the starting point.
        _flags = flagsForModifierState(state->mods);
        std::free(state);
    }
}

void XkbModifierTap::handleEvent(xcb_generic_event_t* event) {
    // The top bit only marks events sent by another client and is not part of the type.
    std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        handleMappingChange(event);
        return;
    }
    // All XKB events share this one code; xkbType tells them apart.
    if (type != _xkbFirstEvent) return;
    auto* state = reinterpret_cast<xcb_xkb_state_notify_event_t*>(event);
    if (state->xkbType == XCB_XKB_STATE_NOTIFY) handleStateChange(state->mods);
}

void XkbModifierTap::handleStateChange(std::uint8_t modifierState) {
    if (!_enabled) return;  // an event sent before the selection was cleared
    std::uint64_t flags = flagsForModifierState(modifierState);
    if (flags == _flags) return;  // a group switch or a modifier Lumo does not follow
    _flags = flags;
    if (_handler) _handler(flags);
}

void XkbModifierTap::handleMappingChange(xcb_generic_event_t* event) {
    auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
    // Pointer button mappings have no bearing on the modifier keys.
    if (mapping->request == XCB_MAPPING_POINTER) return;
    // The symbol table must be refreshed before the masks are read again, because they are worked
    // out with it.
    xcb_refresh_keyboard_mapping(_symbols, mapping);
    _masks = readX11ModifierMasks(_x.connection(), _symbols);
}

}  // namespace lumo
