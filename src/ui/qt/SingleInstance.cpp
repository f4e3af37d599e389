#include "ui/qt/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "support/Log.h"

namespace lumo {

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kLockTimeoutMs = 3000;
const char* const kBufferProperty = "lumoLineBuffer";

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

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

SingleInstance::SingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), _socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    // Closing removes the socket file, so the next start finds no instance.
    if (_server) _server->close();
}

std::string SingleInstance::defaultSocketPath() {
    std::string folder = environment("XDG_RUNTIME_DIR");
    if (folder.empty()) folder = QDir::tempPath().toStdString();
    std::string display = environment("DISPLAY");
    if (display.empty()) display = environment("WAYLAND_DISPLAY");
    if (display.empty()) display = "nodisplay";
    return folder + "/lumo-" + std::to_string(::getuid()) + "-" + fileNamePart(display);
}

bool SingleInstance::isClaimed() const { return _server && _server->isListening(); }

bool SingleInstance::someoneAnswers(const std::string& socketPath) {
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(socketPath));
    bool answered = probe.waitForConnected(kConnectTimeoutMs);
    probe.abort();
    return answered;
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
    QString name = QString::fromStdString(_socketPath);
    QLocalServer::removeServer(name);  // a socket nobody answers on: left by a crashed instance
    // A child, like the connections it accepts, so that all go with this object.
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!_server->listen(name)) {
        logFormat("Cannot listen on %s: %s", _socketPath.c_str(), _server->errorString().toStdString().c_str());
        delete _server;
        _server = nullptr;
        return false;
    }
    connect(_server, &QLocalServer::newConnection, this, [this] { acceptConnections(); });
    return true;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived with the connection itself.
        if (socket->bytesAvailable() > 0) readLines(socket);
    }
}

void SingleInstance::readLines(QLocalSocket* socket) {
    // A line may come in pieces; keep the unfinished part with the socket.
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    std::vector<std::string> lines;
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        std::string line = buffer.left(end).toStdString();
        buffer.remove(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
    }
    socket->setProperty(kBufferProperty, buffer);
    // Done with the socket before the handler runs: showing the panel may run a nested
    // event loop, in which a connection that has closed is deleted.
    for (const std::string& line : lines)
        if (_handler) _handler(line);
}

bool SingleInstance::sendToRunning(const std::string& socketPath, const std::string& message) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    QByteArray line = QByteArray::fromStdString(message) + '\n';
    bool sent = socket.write(line) == line.size() &&
                (socket.waitForBytesWritten(kConnectTimeoutMs) || socket.bytesToWrite() == 0);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
}

int sendToggleCommand(const std::string& socketPath) {
    if (SingleInstance::sendToRunning(socketPath, "toggle")) return 0;
    writeStandardError("lumo: Lumo is not running, so there is nothing to toggle.\n");
    return 1;
}

}  // namespace lumo
