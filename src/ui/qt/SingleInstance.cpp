#include "ui/qt/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/Log.h"

namespace lumo {

namespace {

constexpr int kSendTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 3000;
constexpr int kBacklog = 8;
constexpr std::size_t kLongestLine = 4096;  // a later start sends a word; more is not one of ours

// A display name such as ":0.0" or "localhost:10" as a safe part of a file name.
std::string fileNamePart(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-';
        out += safe ? c : '_';
    }
    return out;
}

// One name for one X server: ":9", ":9.0" and "unix:9" reach the same server, and a
// later start given any of them must find the Lumo that runs there. The screen after the
// dot and the local transport's "unix" are dropped; other names stay as they are.
std::string xServerName(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    std::size_t end = colon + 1;
    while (end < display.size() && std::isdigit(static_cast<unsigned char>(display[end]))) ++end;
    if (end == colon + 1) return display;
    const std::string host = display.substr(0, colon);
    return (host == "unix" ? std::string() : host) + display.substr(colon, end - colon);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The address of `path`; false when the path is too long for one.
bool addressOf(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A stream socket connected to `path`, or -1 when nobody listens there.
int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool someoneAnswers(const std::string& path) {
    int fd = connectTo(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Writes all of `bytes`, waiting at most the send timeout for room.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            if (::poll(&room, 1, kSendTimeoutMs) > 0) continue;
        }
        return false;
    }
    return true;
}

// Only this user's own programs may tell Lumo what to do.
bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace

struct SingleInstance::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::string unfinishedLine;
};

SingleInstance::SingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), _socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    while (!_connections.empty()) close(_connections.back().get());
    if (_listener < 0) return;
    _listenerNotifier->setEnabled(false);
    ::close(_listener);
    // Removing the socket file tells the next start that no instance runs.
    ::unlink(_socketPath.c_str());
}

std::string SingleInstance::defaultSocketPath() {
    std::string folder = environment("XDG_RUNTIME_DIR");
    if (folder.empty()) folder = QDir::tempPath().toStdString();
    std::string display = xServerName(environment("DISPLAY"));
    if (display.empty()) display = environment("WAYLAND_DISPLAY");
    if (display.empty()) display = "nodisplay";
    return folder + "/lumo-" + std::to_string(::getuid()) + "-" + fileNamePart(display);
}

bool SingleInstance::claim() {
    if (isClaimed()) return true;
    // Two starts at the same moment would each see no instance and remove the other's
    // socket; the lock makes looking and listening one step.
    QLockFile lock(QString::fromStdString(_socketPath + ".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        logFormat("Cannot lock %s.lock; is another Lumo starting?", _socketPath.c_str());
        return false;
    }
    if (someoneAnswers(_socketPath)) return false;
    ::unlink(_socketPath.c_str());  // a socket nobody answers on: left by a crashed instance
    if (!listenOnSocketPath()) return false;
    _listenerNotifier = new QSocketNotifier(_listener, QSocketNotifier::Read, this);
    connect(_listenerNotifier, &QSocketNotifier::activated, this, [this] { acceptConnections(); });
    return true;
}

// The socket is made in a private folder, closed to everyone but this user, and
// only then moved to its name: nobody else can connect in between.
bool SingleInstance::listenOnSocketPath() {
    std::string folderTemplate = _socketPath + ".XXXXXX";
    if (!::mkdtemp(folderTemplate.data())) {
        logFormat("Cannot listen on %s: %s", _socketPath.c_str(), std::strerror(errno));
        return false;
    }
    const std::string folder = folderTemplate, privatePath = folder + "/socket";
    sockaddr_un address;
    int fd = addressOf(privatePath, address) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    bool listening = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::chmod(privatePath.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, kBacklog) == 0 &&
                     ::rename(privatePath.c_str(), _socketPath.c_str()) == 0;
    const int error = errno;
    ::unlink(privatePath.c_str());
    ::rmdir(folder.c_str());
    if (!listening) {
        logFormat("Cannot listen on %s: %s", _socketPath.c_str(), std::strerror(error));
        if (fd >= 0) ::close(fd);
        return false;
    }
    _listener = fd;
    return true;
}

void SingleInstance::acceptConnections() {
    for (;;) {
        int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection* raw = connection.get();
        raw->fd = fd;
        raw->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(raw->notifier, &QSocketNotifier::activated, this, [this, raw] { readFrom(raw); });
        _connections.push_back(std::move(connection));
        // Data may have arrived with the connection itself.
        readFrom(raw);
    }
}

void SingleInstance::readFrom(Connection* connection) {
    std::vector<std::string> lines;
    bool ended = false;
    char chunk[512];
    for (;;) {
        ssize_t n = ::read(connection->fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            ended = true;
            break;
        }
        // A line may come in pieces; the unfinished part waits with the connection.
        std::string& buffer = connection->unfinishedLine;
        buffer.append(chunk, std::size_t(n));
        std::size_t end;
        while ((end = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(std::move(line));
        }
        if (buffer.size() > kLongestLine) {
            ended = true;
            break;
        }
    }
    // Done with the connection before the handler runs: showing the panel may run a
    // nested event loop, in which this connection may close.
    if (ended) close(connection);
    for (const std::string& line : lines)
        if (_handler) _handler(line);
}

void SingleInstance::close(Connection* connection) {
    auto found = std::find_if(_connections.begin(), _connections.end(),
                              [connection](const auto& held) { return held.get() == connection; });
    if (found == _connections.end()) return;
    // The notifier may be the one whose signal is being handled: it goes later.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    ::close(connection->fd);
    _connections.erase(found);
}

bool SingleInstance::isRunning(const std::string& socketPath) { return someoneAnswers(socketPath); }

bool SingleInstance::sendToRunning(const std::string& socketPath, const std::string& message) {
    int fd = connectTo(socketPath);
    if (fd < 0) return false;
    bool sent = writeAll(fd, message + "\n");
    ::close(fd);
    return sent;
}

int sendToggleCommand(const std::string& socketPath) {
    if (SingleInstance::sendToRunning(socketPath, "toggle")) return 0;
    writeStandardError("lumo: Lumo is not running, so there is nothing to toggle.\n");
    return 1;
}

}  // namespace lumo
