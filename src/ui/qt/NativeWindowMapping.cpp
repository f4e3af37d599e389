#include "ui/qt/NativeWindowMapping.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace lumo {

namespace {
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Sends one window request and flushes it: the change is meant to show at once.
void send(QWidget& window, xcb_void_cookie_t (*request)(xcb_connection_t*, xcb_window_t)) {
    xcb_connection_t* x = connection();
    if (!x) return;
    request(x, static_cast<xcb_window_t>(window.winId()));
    xcb_flush(x);
}
}  // namespace

bool NativeWindowMapping::available() { return connection() != nullptr; }

void NativeWindowMapping::map(QWidget& window) { send(window, &xcb_map_window); }

void NativeWindowMapping::unmap(QWidget& window) { send(window, &xcb_unmap_window); }

void NativeWindowMapping::focus(QWidget& window, std::uint32_t time) {
    xcb_connection_t* x = connection();
    if (!x || !window.isVisible()) return;  // focus to an unmapped window is an X error
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()), time);
    xcb_flush(x);
}

}  // namespace lumo
