/*
 * Asks the X server whether anyone owns the compositing manager's selection for the default
 * screen. Each call makes two blocking round trips and caches nothing, so the answer follows a
 * compositor that starts or stops.
 */
#include "ui/qt/CompositorPresence.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace lumo {

namespace {

int defaultScreenNumber() {
    // DISPLAY is ":N" or ":N.S"; S is the screen.
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    std::string text = display;
    const std::size_t colon = text.rfind(':');
    // Searched from the colon on, so that a dot in a host name does not count: "a.b:0.1" gives
    // screen 1, ":0" gives 0.
    const std::size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(text.c_str() + dot + 1);
}

}  // namespace

bool compositingManagerRunning() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return true;
    xcb_connection_t* connection = x11->connection();
    const std::string name = "_NET_WM_CM_S" + std::to_string(defaultScreenNumber());
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    // xcb replies are the caller's to free; a failed request leaves null, which free() accepts.
    std::free(owner);
    std::free(atom);
    return running;
}

}  // namespace lumo
