/*
 * Opens a private X connection and passes its events to one handler from the GLib main context.
 * The constructor watches the socket, and onReadable empties it, or reports the loss and ends the
 * watch. Events already sitting in xcb's queue go through a one-shot idle drain instead. Both
 * sources hold a raw pointer to the object, so the destructor removes them before it disconnects.
 */
#include "platform/linux/XcbEventConnection.h"

#include <glib-unix.h>

#include <cstdlib>

namespace lumo {

XcbEventConnection::XcbEventConnection(const std::string& displayName) {
    _connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(_connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(_connection));
    // With no screen _root stays 0, so isConnected() answers false and nothing is watched.
    if (!screens.rem) return;
    _root = screens.data->root;
    _watch = g_unix_fd_add(xcb_get_file_descriptor(_connection),
                           static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &XcbEventConnection::onReadable,
                           this);
}

XcbEventConnection::~XcbEventConnection() {
    if (_watch) g_source_remove(_watch);
    if (_queuedDrain) g_source_remove(_queuedDrain);
    xcb_disconnect(_connection);
}

bool XcbEventConnection::isConnected() const {
    return _connection && !xcb_connection_has_error(_connection) && _root;
}

void XcbEventConnection::drainQueuedSoon() {
    if (!_queuedDrain) _queuedDrain = g_idle_add(&XcbEventConnection::onQueuedDrain, this);
}

void XcbEventConnection::drain(bool readSocket) {
    while (xcb_generic_event_t* event =
               readSocket ? xcb_poll_for_event(_connection) : xcb_poll_for_queued_event(_connection)) {
        if (_onEvent) _onEvent(event);
        std::free(event);
    }
}

gboolean XcbEventConnection::onQueuedDrain(gpointer self) {
    auto* connection = static_cast<XcbEventConnection*>(self);
    // Cleared before draining, because this source ends on return and a handler may need to queue
    // another.
    connection->_queuedDrain = 0;
    if (connection->isConnected()) connection->drain(false);
    return G_SOURCE_REMOVE;
}

gboolean XcbEventConnection::onReadable(gint, GIOCondition condition, gpointer self) {
    auto* connection = static_cast<XcbEventConnection*>(self);
    if (connection->isConnected()) connection->drain(true);
    if (!connection->isConnected() || (condition & (G_IO_HUP | G_IO_ERR))) {
        // Returning G_SOURCE_REMOVE destroys the source, so the destructor must not remove it
        // again.
        connection->_watch = 0;
        if (connection->_onLost) connection->_onLost();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace lumo
