#pragma once
// Lumo's own X connection for the workspace: a second connection beside Qt's
// (so that the workspace also works, and is tested, without a QApplication),
// with the EWMH atoms, the window properties window matching reads, and the
// requests that show, hide, activate and close windows through the window
// manager.

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumo {

// What one managed window says about itself.
struct WindowProperties {
    xcb_window_t window = XCB_NONE;
    bool exists = false;
    std::string wmClassInstance, wmClassClass;
    std::string gtkApplicationId, kdeDesktopFile;
    std::int64_t pid = 0;  // 0 when unknown
    bool normalType = true;   // _NET_WM_WINDOW_TYPE normal (or no type and not transient)
    bool skipTaskbar = false;
    bool iconic = false;      // minimized: ICCCM IconicState or _NET_WM_STATE_HIDDEN
};

class EwmhConnection {
public:
    EwmhConnection();  // connects to $DISPLAY; see connected()
    ~EwmhConnection();
    EwmhConnection(const EwmhConnection&) = delete;
    EwmhConnection& operator=(const EwmhConnection&) = delete;

    bool connected() const;
    int fileDescriptor() const;

    // An EWMH window manager runs: _NET_SUPPORTING_WM_CHECK names a window that
    // names itself. The check window is watched from then on: a manager that
    // ends may leave the root's properties behind, but its window goes.
    bool hasWindowManager();
    std::vector<xcb_window_t> clientList();          // oldest mapped first
    std::vector<xcb_window_t> clientListStacking();  // bottom to top
    xcb_window_t activeWindow();                     // XCB_NONE when none
    std::vector<WindowProperties> describe(const std::vector<xcb_window_t>& windows);

    void iconify(xcb_window_t window);
    void deiconify(xcb_window_t window);
    void activate(xcb_window_t window);
    void close(xcb_window_t window);

    // Asks for property changes of the root window (the client list, the
    // active window, the window manager check).
    void watchRoot();
    // Reads the events that arrived (from the socket and already queued) and
    // hands each changed root property to `changed` (the end of the window
    // manager's check window counts as a change of _NET_SUPPORTING_WM_CHECK).
    void drainEvents(const std::function<void(xcb_atom_t)>& changed);
    bool hasQueuedEvents();

    const xcb_ewmh_connection_t& atoms() const { return _ewmh; }

private:
    xcb_atom_t intern(const char* name);
    std::vector<xcb_window_t> windowList(xcb_atom_t property);
    unsigned askClientPid(xcb_window_t window);  // 0 when the server lacks X-Resource
    std::int64_t clientPidReply(unsigned sequence);
    std::string hostName() const;

    xcb_connection_t* _connection = nullptr;
    xcb_ewmh_connection_t _ewmh{};
    bool _ewmhReady = false;
    xcb_window_t _root = XCB_NONE;
    int _screen = 0;
    xcb_atom_t _gtkApplicationId = XCB_NONE, _kdeDesktopFile = XCB_NONE;
    xcb_atom_t _wmState = XCB_NONE, _wmChangeState = XCB_NONE, _wmClientMachine = XCB_NONE;
    std::vector<xcb_generic_event_t*> _pendingEvents;
    xcb_window_t _watchedCheckWindow = XCB_NONE;
};

}  // namespace lumo
