#pragma once
// A private X server (Xvfb) for one test, optionally with an EWMH window
// manager (openbox), torn down with the object. Desktop tests run in CI with
// no DISPLAY and in parallel, so each session lets Xvfb pick a free display
// itself (-displayfd) and only listens on the local socket.
//
//   lumo::testing::XvfbSession x(true);   // with openbox
//   if (!x.ok()) FAIL() << x.error();
//   // DISPLAY now names the private server
//
// Readiness is polled with a short back-off and a bounded deadline; the
// window manager counts as ready once it has set _NET_SUPPORTING_WM_CHECK on
// the root window and answers a request for frame extents. The check talks to
// the server through xcb, which every suite that includes this links.

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fakes/ChildProcess.h"
#include "fakes/PollWithBackOff.h"

namespace lumo::testing {

namespace xvfb_detail {

using Clock = std::chrono::steady_clock;

inline std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// The environment of this process with `overrides` ("NAME=value") put in.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& o : overrides) replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// The few questions the harness asks the server: a property of a window, and
// whether the window manager answers a request.
class XProbe {
public:
    explicit XProbe(const std::string& display) : _connection(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(_connection)) return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    }
    ~XProbe() { xcb_disconnect(_connection); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool connected() const { return _root != XCB_NONE; }

    // The first 32-bit value of `property` on the root window, if it is set.
    std::optional<uint32_t> rootProperty(const std::string& property) { return windowProperty(_root, property); }

    std::optional<uint32_t> windowProperty(uint32_t window, const std::string& property) {
        const xcb_atom_t atom = existingAtom(property);
        if (atom == XCB_NONE) return std::nullopt;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            _connection, xcb_get_property(_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
        std::optional<uint32_t> value;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    // Creates an unmapped window and asks the window manager for its frame
    // extents; a manager that answers is past its start-up and handles
    // requests. Returns the window.
    uint32_t requestFrameExtents() {
        const xcb_atom_t type = existingAtom("_NET_REQUEST_FRAME_EXTENTS");
        if (type == XCB_NONE) return 0;
        const xcb_window_t window = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, _root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window;
        request.type = type;
        xcb_send_event(_connection, 0, _root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&request));
        return xcb_flush(_connection) > 0 ? window : 0;
    }

private:
    // Only an atom that exists: a missing one means nobody has set it yet.
    xcb_atom_t existingAtom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* _connection;
    xcb_window_t _root = XCB_NONE;
};

}  // namespace xvfb_detail

class XvfbSession {
public:
    // Whether Xvfb is installed (tests skip without it).
    static bool available() { return !xvfb_detail::findProgram("Xvfb").empty(); }
    static bool windowManagerAvailable() { return !xvfb_detail::findProgram("openbox").empty(); }

    // With a `framebufferFolder`, the server keeps its screen in the file
    // Xvfb_screen0 there (an XWD image mapped into memory), so that a benchmark can
    // watch what is on screen without asking the server.
    explicit XvfbSession(bool withWindowManager = false, const std::string& screen = "1280x800x24",
                         const std::string& framebufferFolder = "") {
        const char* old = std::getenv("DISPLAY");
        _hadDisplay = old != nullptr;
        if (old) _oldDisplay = old;
        if (!startServer(screen, framebufferFolder)) return;
        ::setenv("DISPLAY", _display.c_str(), 1);
        if (withWindowManager && !startWindowManager()) return;
        _ok = true;
    }

    ~XvfbSession() {
        stopChild(_wmPid);
        stopChild(_serverPid);
        std::error_code ec;
        if (!_wmHome.empty()) std::filesystem::remove_all(_wmHome, ec);
        if (_hadDisplay) ::setenv("DISPLAY", _oldDisplay.c_str(), 1);
        else ::unsetenv("DISPLAY");
    }

    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // The server answers (and the window manager is up, when asked for).
    bool ok() const { return _ok; }
    const std::string& error() const { return _error; }
    // ":N", also set as DISPLAY for the life of the session.
    const std::string& display() const { return _display; }

    // Ends the window manager (a desktop that loses its EWMH manager).
    void stopWindowManager() { stopChild(_wmPid); }

private:
    bool startServer(const std::string& screen, const std::string& framebufferFolder) {
        std::string xvfb = xvfb_detail::findProgram("Xvfb");
        if (xvfb.empty()) return fail("Xvfb is not installed");
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return fail("no pipe for -displayfd");
        std::vector<std::string> args{xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                      "-screen", "0", screen, "-noreset"};
        if (!framebufferFolder.empty()) args.insert(args.end(), {"-fbdir", framebufferFolder});
        _serverPid = startChild(args, {.keepFd = fds[1], .diesWithTest = true});
        ::close(fds[1]);
        std::string number = readDisplayNumber(fds[0]);
        ::close(fds[0]);
        if (number.empty()) return fail("Xvfb did not report a display");
        _display = ":" + number;
        return true;
    }

    // Xvfb writes the display number once it accepts connections.
    std::string readDisplayNumber(int fd) {
        std::string text;
        auto deadline = xvfb_detail::Clock::now() + std::chrono::seconds(15);
        while (xvfb_detail::Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) < 0) break;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[32];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, size_t(n));
            if (text.find('\n') != std::string::npos) break;
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    bool startWindowManager() {
        std::string openbox = xvfb_detail::findProgram("openbox");
        if (openbox.empty()) return fail("openbox is not installed");
        // Tests point the XDG folders at trees of their own; openbox needs the
        // system's (its theme and default configuration) and a home of its own.
        std::string home = (std::filesystem::temp_directory_path() / "lumo-openbox-XXXXXX").string();
        if (!::mkdtemp(home.data())) return fail("no home folder for openbox");
        _wmHome = home;
        _wmPid = startChild({openbox, "--sm-disable"},
                            {.environment = xvfb_detail::environmentWith(
                                 {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                                  "XDG_CACHE_HOME=" + home + "/cache", "XDG_CONFIG_DIRS=/etc/xdg",
                                  "XDG_DATA_DIRS=/usr/local/share:/usr/share"}),
                             .diesWithTest = true});
        xvfb_detail::XProbe probe(_display);
        if (!probe.connected()) return fail("cannot reach " + _display);
        uint32_t asked = 0;
        auto askedAt = xvfb_detail::Clock::now();
        bool exited = false;
        const bool managing = pollWithBackOff(
            [&] {
                auto check = probe.rootProperty("_NET_SUPPORTING_WM_CHECK");
                if (check && *check != 0 && probe.windowProperty(*check, "_NET_SUPPORTING_WM_CHECK") == check) {
                    // The check is set early in openbox's start; it manages windows
                    // only once it has loaded its theme (slow with a cold font cache).
                    // Asked again now and then: openbox drops what arrives while it starts.
                    if (!asked || xvfb_detail::Clock::now() > askedAt + std::chrono::milliseconds(250)) {
                        asked = probe.requestFrameExtents();
                        askedAt = xvfb_detail::Clock::now();
                    }
                    if (asked && probe.windowProperty(asked, "_NET_FRAME_EXTENTS")) return true;
                }
                exited = childHasEnded(_wmPid);
                return exited;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(2), std::chrono::milliseconds(50));
        if (exited) {
            _wmPid = 0;
            return fail("openbox exited at start");
        }
        return managing || fail("openbox did not take over the screen in time");
    }

    bool fail(const std::string& why) {
        _error = why;
        return false;
    }

    pid_t _serverPid = 0;
    pid_t _wmPid = 0;
    std::string _wmHome;
    std::string _display;
    std::string _error;
    std::string _oldDisplay;
    bool _hadDisplay = false;
    bool _ok = false;
};

}  // namespace lumo::testing
