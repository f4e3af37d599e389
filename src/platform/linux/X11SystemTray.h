#pragma once
// The freedesktop system tray (XEmbed) as Lumo meets it: which client owns the
// tray selection `_NET_SYSTEM_TRAY_S<screen>` now, the dock request that asks
// it to take one of our windows in, and word when a tray comes (the MANAGER
// message on the root window) or goes (its window is destroyed). On an X
// connection of Lumo's own, read on the main loop only when an event arrives;
// the tray of the display's first screen.

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/XcbEventConnection.h"

namespace lumo {

struct RootRect {
    int x = 0, y = 0, width = 0, height = 0;  // root-window pixels, y down
};

class X11SystemTray {
public:
    explicit X11SystemTray(const std::string& displayName = {});
    ~X11SystemTray();
    X11SystemTray(const X11SystemTray&) = delete;
    X11SystemTray& operator=(const X11SystemTray&) = delete;

    bool isConnected() const;
    // The tray's window; XCB_NONE when no tray runs.
    xcb_window_t manager() const { return _manager; }
    // Marks `window` as an XEmbed client, `width` x `height`
    // pixels at the least, and asks the tray to dock it; `docked` runs on the main
    // loop once the tray has taken the window in. False when there is no tray.
    bool requestDock(xcb_window_t window, int width, int height, std::function<void()> docked);
    // Forgets a window's pending `docked` (the window is going).
    void forget(xcb_window_t window);
    // Says the window's least size again: a tray reads it anew when it changes.
    void announceSize(xcb_window_t window, int width, int height);
    // Where `window` is on the screen; none when it is gone.
    std::optional<RootRect> rootGeometry(xcb_window_t window);
    // Called on the main loop when a tray has come or gone.
    void setManagerChangedHandler(std::function<void()> handler) { _changed = std::move(handler); }

private:
    void handle(const xcb_generic_event_t* event);
    xcb_atom_t intern(const std::string& name);
    void findManager();

    XcbEventConnection _x;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = XCB_NONE;
    xcb_window_t _manager = XCB_NONE;
    xcb_atom_t _selection = XCB_NONE, _managerAtom = XCB_NONE, _opcode = XCB_NONE, _xembedInfo = XCB_NONE;
    std::function<void()> _changed;
    std::vector<std::pair<xcb_window_t, std::function<void()>>> _waitingForDock;
};

}  // namespace lumo
