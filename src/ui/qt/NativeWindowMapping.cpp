#include "ui/qt/NativeWindowMapping.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace lumo {

namespace {
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

bool NativeWindowMapping::available() { return connection() != nullptr; }

void NativeWindowMapping::map(QWidget& window) {
    xcb_connection_t* x = connection();
    if (!x) return;
    xcb_map_window(x, static_cast<xcb_window_t>(window.winId()));
    xcb_flush(x);
}

void NativeWindowMapping::unmap(QWidget& window) {
    xcb_connection_t* x = connection();
    if (!x) return;
    xcb_unmap_window(x, static_cast<xcb_window_t>(window.winId()));
    xcb_flush(x);
}

}  // namespace lumo
