#pragma once
// Pointer barriers (XFixes 5) on the outer edges of the screen, with the
// XInput 2.3 events that say the pointer pushed against one. At the edge of
// the root window the pointer can go no further anyway, so a barrier there
// changes nothing for the user; it only tells Lumo, without a window that
// would take clicks and without any timer, that the pointer reached a hot
// spot. An X connection of Lumo's own, read on the main loop when an event
// arrives; the display's first screen.

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/X11SystemTray.h"
#include "platform/linux/XcbEventConnection.h"

namespace lumo {

class X11PointerBarriers {
public:
    static constexpr int kReach = 128;  // pixels a barrier goes on past each end of the spot

    explicit X11PointerBarriers(const std::string& displayName = {});
    ~X11PointerBarriers();
    X11PointerBarriers(const X11PointerBarriers&) = delete;
    X11PointerBarriers& operator=(const X11PointerBarriers&) = delete;

    // The server has XFixes 5 and XInput 2.3 (barriers and their events).
    bool isAvailable() const { return _available; }
    // Barriers along the sides of `rect` (root pixels) that lie on the root window's
    // outer edges, reaching a little past it; `pushed` runs on the main loop when the
    // pointer pushes against one. Replaces earlier barriers. False when no side of
    // `rect` is on such an edge.
    bool watch(const RootRect& rect, std::function<void()> pushed);
    void clear();
    // Where the pointer is, in root pixels; none when it is on another screen.
    std::optional<std::pair<int, int>> pointerPosition();

private:
    void handle(const xcb_generic_event_t* event);
    bool queryExtensions();
    void addBarrier(int x1, int y1, int x2, int y2);

    XcbEventConnection _x;
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = XCB_NONE;
    int _rootWidth = 0, _rootHeight = 0;
    std::uint8_t _inputOpcode = 0;
    bool _available = false;
    std::vector<std::uint32_t> _barriers;
    std::function<void()> _pushed;
};

}  // namespace lumo
