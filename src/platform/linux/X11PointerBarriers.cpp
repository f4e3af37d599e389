#include "platform/linux/X11PointerBarriers.h"

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <cstdlib>


namespace lumo {

X11PointerBarriers::X11PointerBarriers(const std::string& displayName) : _x(displayName) {
    _connection = _x.connection();
    if (!_x.isConnected()) return;
    _root = _x.root();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
    _rootWidth = screen->width_in_pixels;
    _rootHeight = screen->height_in_pixels;
    _available = queryExtensions();
    if (!_available) return;
    // Barrier events go to the client that made the barrier, for the window it names.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_BARRIER_HIT};
    xcb_input_xi_select_events(_connection, _root, 1, &mask.head);
    xcb_flush(_connection);
    _x.setEventHandler([this](xcb_generic_event_t* event) { handle(event); });
}

X11PointerBarriers::~X11PointerBarriers() { clear(); }

bool X11PointerBarriers::queryExtensions() {
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(_connection, &xcb_input_id);
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(_connection, &xcb_xfixes_id);
    if (!input || !input->present || !fixes || !fixes->present) return false;
    _inputOpcode = input->major_opcode;
    auto* fixesVersion =
        xcb_xfixes_query_version_reply(_connection, xcb_xfixes_query_version(_connection, 5, 0), nullptr);
    auto* inputVersion =
        xcb_input_xi_query_version_reply(_connection, xcb_input_xi_query_version(_connection, 2, 3), nullptr);
    const bool ok = fixesVersion && fixesVersion->major_version >= 5 && inputVersion &&
                    (inputVersion->major_version > 2 ||
                     (inputVersion->major_version == 2 && inputVersion->minor_version >= 3));
    std::free(fixesVersion);
    std::free(inputVersion);
    return ok;
}

void X11PointerBarriers::addBarrier(int x1, int y1, int x2, int y2) {
    const std::uint32_t barrier = xcb_generate_id(_connection);
    // No directions let the pointer through: at the root's edge it could not go on anyway.
    xcb_xfixes_create_pointer_barrier(_connection, barrier, _root, x1, y1, x2, y2, 0, 0, nullptr);
    _barriers.push_back(barrier);
}

bool X11PointerBarriers::watch(const RootRect& rect, std::function<void()> pushed) {
    clear();
    if (!_available) return false;
    _pushed = std::move(pushed);
    const int left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    const bool atLeft = left <= 0, atTop = top <= 0, atRight = right >= _rootWidth, atBottom = bottom >= _rootHeight;
    // The server misses a pointer that comes at a barrier slantwise from beside its
    // end (thrown into a corner, it crosses both edges at once): every barrier reaches
    // on past the spot along its edge, and a push beside the spot is told too (the
    // handler asks where the pointer is).
    const int x1 = left - kReach, x2 = right + kReach, y1 = top - kReach, y2 = bottom + kReach;
    if (atLeft) addBarrier(0, y1, 0, y2);
    if (atRight) addBarrier(_rootWidth, y1, _rootWidth, y2);
    if (atTop) addBarrier(x1, 0, x2, 0);
    if (atBottom) addBarrier(x1, _rootHeight, x2, _rootHeight);
    xcb_flush(_connection);
    return !_barriers.empty();
}

void X11PointerBarriers::clear() {
    for (std::uint32_t barrier : _barriers) xcb_xfixes_delete_pointer_barrier(_connection, barrier);
    if (!_barriers.empty()) xcb_flush(_connection);
    _barriers.clear();
    _pushed = nullptr;
}

std::optional<std::pair<int, int>> X11PointerBarriers::pointerPosition() {
    if (!_x.isConnected()) return std::nullopt;
    auto* reply = xcb_query_pointer_reply(_connection, xcb_query_pointer(_connection, _root), nullptr);
    std::optional<std::pair<int, int>> out;
    if (reply && reply->same_screen) out = std::pair<int, int>{reply->root_x, reply->root_y};
    std::free(reply);
    // A hit that came while the reply was awaited waits in xcb's queue, and no new
    // data on the socket would announce it.
    _x.drainQueuedSoon();
    return out;
}

void X11PointerBarriers::handle(const xcb_generic_event_t* event) {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    const bool hit = (event->response_type & ~0x80) == XCB_GE_GENERIC && generic->extension == _inputOpcode &&
                     generic->event_type == XCB_INPUT_BARRIER_HIT;
    // The handler may replace the barriers (and this handler with them): run a copy.
    if (!hit || !_pushed) return;
    std::function<void()> pushed = _pushed;
    pushed();
}

}  // namespace lumo
