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
// the root window. The check speaks a few requests of the X protocol itself so
// that this header needs no X library and any suite can include it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

inline std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const auto& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// Forks and execs `args` (args[0] an absolute path) with `env`. The child dies
// with the test process, writes nothing to the test's output, and keeps
// `keepFd` open.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd = -1) {
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid != 0) {
        if (devNull >= 0) ::close(devNull);
        return pid;
    }
    // Child: async-signal-safe calls only.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    if (devNull >= 0) {
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
    }
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    ::setpgid(0, 0);  // keep the terminal's signals away from the server
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// Asks politely, then firmly once the grace period is over.
inline void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    auto deadline = Clock::now() + std::chrono::seconds(3);
    int backoffMs = 1;
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(backoffMs));
        backoffMs = std::min(backoffMs * 2, 20);
    }
    pid = -1;
}

inline bool exited(pid_t pid) {
    return pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0;
}

// Just enough of the X11 wire protocol (little-endian) to read one property
// of the root window.
class WireProbe {
public:
    explicit WireProbe(int display) {
        _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_fd < 0) return;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || !handshake()) close();
    }
    ~WireProbe() { close(); }
    WireProbe(const WireProbe&) = delete;
    WireProbe& operator=(const WireProbe&) = delete;

    bool connected() const { return _fd >= 0; }

    // The first 32-bit value of `property` on the root window, if it is set.
    std::optional<uint32_t> rootProperty(const std::string& property) { return windowProperty(_root, property); }

    std::optional<uint32_t> windowProperty(uint32_t window, const std::string& property) {
        uint32_t atom = internAtom(property);
        if (atom == 0) return std::nullopt;
        std::vector<uint8_t> req(24, 0);
        req[0] = 20;  // GetProperty
        put16(req, 2, 6);
        put32(req, 4, window);
        put32(req, 8, atom);
        put32(req, 16, 0);  // offset
        put32(req, 20, 1);  // one 32-bit unit
        std::vector<uint8_t> reply;
        if (!request(req, reply) || reply[1] != 32 || get32(reply, 16) < 1 || reply.size() < 36) return std::nullopt;
        return get32(reply, 32);
    }

    // Creates an unmapped window and asks the window manager for its frame
    // extents; a manager that answers is past its start-up and handles
    // requests. Returns the window.
    uint32_t requestFrameExtents() {
        const uint32_t window = _idBase | ++_windowsMade;
        std::vector<uint8_t> create(32, 0);
        create[0] = 1;  // CreateWindow, depth copied from the parent
        put16(create, 2, 8);
        put32(create, 4, window);
        put32(create, 8, _root);
        put16(create, 16, 1);  // width
        put16(create, 18, 1);  // height
        put16(create, 22, 2);  // InputOnly
        uint32_t type = internAtom("_NET_REQUEST_FRAME_EXTENTS");
        std::vector<uint8_t> send(44, 0);
        send[0] = 25;  // SendEvent
        put16(send, 2, 11);
        put32(send, 4, _root);
        put32(send, 8, 0x80000 | 0x100000);  // SubstructureNotify | SubstructureRedirect
        send[12] = 33;                       // ClientMessage
        send[13] = 32;
        put32(send, 16, window);
        put32(send, 20, type);
        if (type == 0 || !writeAll(create) || !writeAll(send)) return 0;
        _sequence += 2;
        return window;
    }

private:
    static void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
    static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
    static uint16_t get16(const std::vector<uint8_t>& b, size_t at) { uint16_t v; std::memcpy(&v, &b[at], 2); return v; }
    static uint32_t get32(const std::vector<uint8_t>& b, size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; }
    static size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }

    bool writeAll(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    bool readAll(uint8_t* into, size_t size) {
        size_t done = 0;
        while (done < size) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            ssize_t n = ::read(_fd, into + done, size - done);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    bool handshake() {
        std::vector<uint8_t> setup(12, 0);
        setup[0] = 'l';
        put16(setup, 2, 11);
        if (!writeAll(setup)) return false;
        std::vector<uint8_t> head(8);
        if (!readAll(head.data(), head.size()) || head[0] != 1) return false;
        std::vector<uint8_t> body(size_t(get16(head, 6)) * 4);
        if (body.size() < 40 || !readAll(body.data(), body.size())) return false;
        size_t vendorLength = get16(body, 16);
        size_t formats = body[21];
        size_t rootAt = 32 + pad4(vendorLength) + 8 * formats;
        if (rootAt + 4 > body.size()) return false;
        _root = get32(body, rootAt);
        _idBase = get32(body, 4);
        return true;
    }

    // Sends one request and reads its reply, skipping events; false on an error.
    bool request(const std::vector<uint8_t>& req, std::vector<uint8_t>& reply) {
        if (!connected() || !writeAll(req)) return false;
        ++_sequence;
        for (;;) {
            reply.assign(32, 0);
            if (!readAll(reply.data(), 32)) return false;
            if (reply[0] == 0) return false;  // an X error for our request
            if (reply[0] != 1) continue;      // an event
            size_t extra = size_t(get32(reply, 4)) * 4;
            reply.resize(32 + extra);
            return extra == 0 || readAll(reply.data() + 32, extra);
        }
    }

    uint32_t internAtom(const std::string& name) {
        std::vector<uint8_t> req(8 + pad4(name.size()), 0);
        req[0] = 16;  // InternAtom
        req[1] = 1;   // only if it exists: a missing atom means nobody set it yet
        put16(req, 2, uint16_t(req.size() / 4));
        put16(req, 4, uint16_t(name.size()));
        std::memcpy(&req[8], name.data(), name.size());
        std::vector<uint8_t> reply;
        return request(req, reply) ? get32(reply, 8) : 0;
    }

    int _fd = -1;
    uint32_t _root = 0;
    uint32_t _idBase = 0;
    uint32_t _windowsMade = 0;
    uint32_t _sequence = 0;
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
        xvfb_detail::stop(_wmPid);
        xvfb_detail::stop(_serverPid);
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
    void stopWindowManager() { xvfb_detail::stop(_wmPid); }

private:
    bool startServer(const std::string& screen, const std::string& framebufferFolder) {
        std::string xvfb = xvfb_detail::findProgram("Xvfb");
        if (xvfb.empty()) return fail("Xvfb is not installed");
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return fail("no pipe for -displayfd");
        std::vector<std::string> args{xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                      "-screen", "0", screen, "-noreset"};
        if (!framebufferFolder.empty()) args.insert(args.end(), {"-fbdir", framebufferFolder});
        _serverPid = xvfb_detail::spawn(args, xvfb_detail::environmentWith({}), fds[1]);
        ::close(fds[1]);
        std::string number = readDisplayNumber(fds[0]);
        ::close(fds[0]);
        if (number.empty()) return fail("Xvfb did not report a display");
        _displayNumber = std::stoi(number);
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
        _wmPid = xvfb_detail::spawn({openbox, "--sm-disable"},
                                    xvfb_detail::environmentWith({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                                                  "XDG_DATA_HOME=" + home + "/data",
                                                                  "XDG_CACHE_HOME=" + home + "/cache",
                                                                  "XDG_CONFIG_DIRS=/etc/xdg",
                                                                  "XDG_DATA_DIRS=/usr/local/share:/usr/share"}));
        xvfb_detail::WireProbe probe(_displayNumber);
        if (!probe.connected()) return fail("cannot reach " + _display);
        auto deadline = xvfb_detail::Clock::now() + std::chrono::seconds(30);
        int backoffMs = 2;
        uint32_t asked = 0;
        auto askedAt = xvfb_detail::Clock::now();
        while (xvfb_detail::Clock::now() < deadline) {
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
            if (xvfb_detail::exited(_wmPid)) {
                _wmPid = -1;
                return fail("openbox exited at start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(backoffMs));
            backoffMs = std::min(backoffMs * 2, 50);
        }
        return fail("openbox did not take over the screen in time");
    }

    bool fail(const std::string& why) {
        _error = why;
        return false;
    }

    pid_t _serverPid = -1;
    pid_t _wmPid = -1;
    std::string _wmHome;
    int _displayNumber = -1;
    std::string _display;
    std::string _error;
    std::string _oldDisplay;
    bool _hadDisplay = false;
    bool _ok = false;
};

}  // namespace lumo::testing
