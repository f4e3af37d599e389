/*
 * Opens an X connection and finds the screen its display name selects. After a failed connect the
 * result still carries the connection object but no looked-up screen, so callers must check it.
 */
#include "platform/linux/XcbDisplay.h"

namespace lumo {

XcbDisplay connectToDisplay(const std::string& displayName) {
    XcbDisplay display;
    display.connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &display.screenNumber);
    if (xcb_connection_has_error(display.connection)) return display;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    for (int i = 0; i < display.screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) display.screen = screens.data;
    return display;
}

}  // namespace lumo
