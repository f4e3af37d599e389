/*
 * Finds the system tray through the owner of its X selection, asks it to take windows in, and
 * follows it as it comes and goes. The constructor looks the owner up once; afterwards handle()
 * repeats the look-up when a new tray announces itself or the known one is destroyed. A dock
 * request is only a message, so its callback waits in a list until the window's reparenting shows
 * that the tray has acted.
 */
#include "platform/linux/X11SystemTray.h"

#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>


namespace lumo {

namespace {
constexpr std::uint32_t kRequestDock = 0;   // SYSTEM_TRAY_REQUEST_DOCK
constexpr std::uint32_t kXEmbedVersion = 0;
constexpr std::uint32_t kXEmbedMapped = 1;  // XEMBED_MAPPED: the tray shows the window it takes in
}  // namespace

X11SystemTray::X11SystemTray(const std::string& displayName) : _x(displayName) {
    _connection = _x.connection();
    if (!_x.isConnected()) return;
    _root = _x.root();
    _selection = intern("_NET_SYSTEM_TRAY_S0");
    _managerAtom = intern("MANAGER");
    _opcode = intern("_NET_SYSTEM_TRAY_OPCODE");
    _xembedInfo = intern("_XEMBED_INFO");
    // A new tray announces itself to the root window's structure listeners.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selected before the first look-up: a tray that starts right after it is then still announced
    // to this connection.
    xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
    findManager();
    _x.setEventHandler([this](xcb_generic_event_t* event) { handle(event); });
    _x.drainQueuedSoon();  // what came while the owner was asked
}

X11SystemTray::~X11SystemTray() = default;

bool X11SystemTray::isConnected() const { return _x.isConnected(); }

xcb_atom_t X11SystemTray::intern(const std::string& name) {
    // Waits for the server's answer; the 0 has it create the atom if no program has named it yet.
    // A failed request gives XCB_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

void X11SystemTray::findManager() {
    // Grab the server so that the owner cannot go between the question and the watch.
    xcb_grab_server(_connection);
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(_connection, xcb_get_selection_owner(_connection, _selection), nullptr);
    _manager = reply ? reply->owner : XCB_NONE;
    std::free(reply);
    if (_manager != XCB_NONE) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Makes the server report the owner's destruction, which is how handle() learns that the
        // tray has gone.
        xcb_change_window_attributes(_connection, _manager, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_ungrab_server(_connection);
    // Without the flush the ungrab could stay in xcb's buffer and leave every other client waiting
    // on a grabbed server.
    xcb_flush(_connection);
}

void X11SystemTray::announceSize(xcb_window_t window, int width, int height) {
    if (!isConnected() || window == XCB_NONE) return;
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_min_size(&hints, width, height);
    xcb_icccm_size_hints_set_base_size(&hints, width, height);
    xcb_icccm_set_wm_normal_hints(_connection, window, &hints);
    xcb_flush(_connection);
}

// True means that the request was sent, not that the tray took the window; `docked` tells that. On
// false the callback is dropped.
bool X11SystemTray::requestDock(xcb_window_t window, int width, int height, std::function<void()> docked) {
    if (!isConnected() || _manager == XCB_NONE || window == XCB_NONE) return false;
    // The tray sizes the item's slot from these hints when it takes the window in.
    announceSize(window, width, height);
    // A window shown before the tray reparents it gets a slot one pixel wide (trayer):
    // the item is shown only once it is inside.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Has to come before the request, or the reparenting could happen before this connection
    // listens for it.
    xcb_change_window_attributes(_connection, window, XCB_CW_EVENT_MASK, &mask);
    // A repeated request for the same window replaces the earlier callback, so only the latest one
    // runs.
    forget(window);
    _waitingForDock.emplace_back(window, std::move(docked));
    const std::uint32_t info[2] = {kXEmbedVersion, kXEmbedMapped};
    // Written before the message goes out, so the tray finds the property when it handles the
    // request.
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, _xembedInfo, _xembedInfo, 32, 2, info);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = _manager;
    message.type = _opcode;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kRequestDock;
    message.data.data32[2] = window;
    xcb_send_event(_connection, 0, _manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(_connection);
    return true;
}

void X11SystemTray::forget(xcb_window_t window) {
    // A window that no tray takes in stays in the list until this removes it.
    std::erase_if(_waitingForDock, [window](const auto& waiting) { return waiting.first == window; });
}

std::optional<RootRect> X11SystemTray::rootGeometry(xcb_window_t window) {
    if (!isConnected()) return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr);
    // A docked window's own x and y are relative to its parent, so its origin is translated to the
    // root: at (4, 2) inside a parent at (1800, 0) it gives (1804, 2).
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        _connection, xcb_translate_coordinates(_connection, window, _root, 0, 0), nullptr);
    std::optional<RootRect> out;
    if (geometry && place) out = RootRect{place->dst_x, place->dst_y, geometry->width, geometry->height};
    std::free(geometry);
    std::free(place);
    // Events read from the socket while the replies were awaited are already queued and would not
    // wake the main loop.
    _x.drainQueuedSoon();
    return out;
}

void X11SystemTray::handle(const xcb_generic_event_t* event) {
    // The top bit marks events sent by another client, as tray announcements are: a client
    // message, 33, then arrives as 161.
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Managers of other selections announce themselves with the same message type; the second
        // data word says which selection it is.
        if (message->type != _managerAtom || message->data.data32[1] != _selection) return;
    } else if (type == XCB_REPARENT_NOTIFY) {
        const auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        // Going back to the root is leaving a tray, not entering one, so a waiting callback keeps
        // waiting.
        if (reparented->parent == _root) return;
        for (auto it = _waitingForDock.begin(); it != _waitingForDock.end(); ++it) {
            if (it->first != reparented->window) continue;
            // Taken out of the list before it runs, since the callback may call requestDock() or
            // forget() and change the list.
            std::function<void()> docked = std::move(it->second);
            _waitingForDock.erase(it);
            if (docked) docked();
            return;
        }
        return;
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (destroyed->window != _manager) return;
    } else {
        return;
    }
    const xcb_window_t before = _manager;
    findManager();
    // Runs for a tray that went as well as for one that came; an announcement that leaves the
    // owner the same stays silent.
    if (_manager != before && _changed) _changed();
}

}  // namespace lumo
