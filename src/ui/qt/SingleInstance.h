#pragma once
// One Lumo per user session. The running instance listens on a local socket in
// the user's runtime folder; a second start (`lumo --toggle`) sends it a line
// such as "toggle" and exits. A socket left behind by a crashed instance is
// removed and taken over. The socket is the system's own (no Qt networking: its
// library and what it pulls in would weigh more than the rest of this feature).

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace lumo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const std::string&)>;

    explicit SingleInstance(std::string socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // This user's socket for this display: $XDG_RUNTIME_DIR/lumo-<uid>-<display>
    // (the temporary folder when there is no runtime folder).
    static std::string defaultSocketPath();

    // Becomes the running instance. False when another instance answers on the socket.
    bool claim();
    bool isClaimed() const { return _listener >= 0; }
    const std::string& socketPath() const { return _socketPath; }
    // Connections from later starts that are still open.
    std::size_t openConnectionCount() const { return _connections.size(); }

    // Called on the main thread with each line a later start sends.
    void setMessageHandler(MessageHandler handler) { _handler = std::move(handler); }

    // Sends one line to the running instance; false when none answers.
    static bool sendToRunning(const std::string& socketPath, const std::string& message);
    // Whether an instance answers on the socket now. Needs no Qt application object.
    static bool isRunning(const std::string& socketPath);

private:
    struct Connection;
    bool listenOnSocketPath();
    void acceptConnections();
    void readFrom(Connection* connection);
    void close(Connection* connection);

    std::string _socketPath;
    int _listener = -1;
    QSocketNotifier* _listenerNotifier = nullptr;
    std::vector<std::unique_ptr<Connection>> _connections;
    MessageHandler _handler;
};

// What `lumo --toggle` does: tells the running instance to toggle its panel and
// answers 0; without one it says so on standard error and answers 1.
int sendToggleCommand(const std::string& socketPath = SingleInstance::defaultSocketPath());

}  // namespace lumo
