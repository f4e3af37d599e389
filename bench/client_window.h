#pragma once
// One ordinary application window for the whole-program benchmarks: a plain X
// window with WM_CLASS and _NET_WM_PID, mapped and managed by the window manager
// (listed in _NET_CLIENT_LIST), as every real desktop has some. Without one, a
// launcher that matches windows to applications is measured without that work.
//
// It stays out of the figures: a corner of the screen that no panel reaches, one
// flat colour that no icon uses, and no decorations, so that nothing the window
// manager draws changes when the keyboard focus moves.

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace lumo::bench {

class ClientWindow {
public:
    static constexpr int kWidth = 160, kHeight = 100, kMargin = 16;
    static constexpr std::uint32_t kColour = 0x3a4048;  // a dark slate grey, far from the icon palette

    // On the default display, in the screen's lower left corner; ok() once the
    // window manager lists it.
    ClientWindow() : _x(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(_x)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_x)).data;
        _root = screen->root;
        _window = xcb_generate_id(_x);
        const std::int16_t x = kMargin, y = std::int16_t(screen->height_in_pixels - kHeight - kMargin);
        const std::uint32_t values[] = {kColour};
        xcb_create_window(_x, XCB_COPY_FROM_PARENT, _window, _root, x, y, kWidth, kHeight, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        describe(x, y);
        xcb_map_window(_x, _window);
        xcb_flush(_x);
        _ok = waitUntilManaged();
    }
    ~ClientWindow() { xcb_disconnect(_x); }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    bool ok() const { return _ok; }

private:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(_x, xcb_intern_atom(_x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    void describe(std::int16_t x, std::int16_t y) {
        const char wmClass[] = "bench-client\0BenchClient";  // instance, then class, each NUL-ended
        xcb_change_property(_x, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                            wmClass);
        const std::string title = "An open window";
        xcb_change_property(_x, XCB_PROP_MODE_REPLACE, _window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::uint32_t(title.size()), title.data());
        const std::uint32_t pid = std::uint32_t(::getpid());
        xcb_change_property(_x, XCB_PROP_MODE_REPLACE, _window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        // The place asked for by the user, so that the window manager keeps it.
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_position(&hints, 1, x, y);
        xcb_icccm_size_hints_set_size(&hints, 1, kWidth, kHeight);
        xcb_icccm_set_wm_normal_hints(_x, _window, &hints);
        // No title bar or border: nothing of it is redrawn when the focus moves.
        const xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
        const std::uint32_t noDecorations[] = {2 /* decorations given */, 0, 0, 0, 0};
        xcb_change_property(_x, XCB_PROP_MODE_REPLACE, _window, motif, motif, 32, 5, noDecorations);
    }

    bool waitUntilManaged() {
        const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            auto* reply = xcb_get_property_reply(
                _x, xcb_get_property(_x, 0, _root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
            bool listed = false;
            if (reply) {
                const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
                const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
                for (int i = 0; i < count; ++i) listed = listed || windows[i] == _window;
                free(reply);
            }
            if (listed) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    xcb_connection_t* _x;
    xcb_window_t _root = XCB_NONE, _window = XCB_NONE;
    bool _ok = false;
};

}  // namespace lumo::bench
