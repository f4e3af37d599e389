#pragma once
// A connection of Lumo's own to the X server, read from the GLib main context
// (the one Qt's loop runs), so that its events reach a handler on the main loop
// with or without Qt. The hot key and the modifier tap each keep one: their
// grabs and event selections are then theirs alone.

#include <glib.h>
#include <xcb/xcb.h>

#include <functional>
#include <string>

namespace lumo {

class XcbEventConnection {
public:
    using EventHandler = std::function<void(xcb_generic_event_t* event)>;
    using LostHandler = std::function<void()>;

    // Connects to `displayName` (empty: $DISPLAY).
    explicit XcbEventConnection(const std::string& displayName = {});
    ~XcbEventConnection();
    XcbEventConnection(const XcbEventConnection&) = delete;
    XcbEventConnection& operator=(const XcbEventConnection&) = delete;

    bool isConnected() const;
    xcb_connection_t* connection() const { return _connection; }
    xcb_window_t root() const { return _root; }

    // Each event read, on the main loop; the connection frees it afterwards.
    void setEventHandler(EventHandler handler) { _onEvent = std::move(handler); }
    // Once, when the server goes away.
    void setLostHandler(LostHandler handler) { _onLost = std::move(handler); }
    // Replies read while waiting for a request may have queued events that the
    // socket will not announce again: hand them over when the loop is next idle.
    void drainQueuedSoon();

private:
    void drain(bool readSocket);
    static gboolean onReadable(gint fd, GIOCondition condition, gpointer self);
    static gboolean onQueuedDrain(gpointer self);

    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = 0;
    guint _watch = 0;
    guint _queuedDrain = 0;
    EventHandler _onEvent;
    LostHandler _onLost;
};

}  // namespace lumo
