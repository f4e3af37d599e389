#pragma once
// A connection of Lumo's own to an X display and the screen it names.

#include <xcb/xcb.h>

#include <string>

namespace lumo {

struct XcbDisplay {
    xcb_connection_t* connection = nullptr;  // always set (xcb hands out an errored one on failure)
    const xcb_screen_t* screen = nullptr;    // null when the connection failed
    int screenNumber = 0;
};

// Connects to `displayName` ($DISPLAY when empty).
XcbDisplay connectToDisplay(const std::string& displayName);

}  // namespace lumo
