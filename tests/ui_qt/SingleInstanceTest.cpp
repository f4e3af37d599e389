/*
 * Tests the Unix socket through which a later start talks to the running instance: claiming it,
 * sending lines over it, and deriving its default path. The fixture gives each test its own
 * folder, and startRunning collects the messages in _received. Messages are awaited with
 * runQtUntil, so a test sends first and then waits before it looks at them. Plain system sockets
 * stand in for a killed instance and for clients that send their lines in pieces or never finish
 * them.
 */
#include "ui/qt/SingleInstance.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "fakes/TempFolder.h"
#include "support/Log.h"

namespace lumo {
namespace {

using testing::qtTestApp;
using testing::runQtUntil;
using testing::ScopedEnv;
using testing::TempFolder;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { qtTestApp(); }
    std::string socketPath() const { return _folder.file("lumo-test"); }

    // The running instance, keeping what it is told in _received.
    std::unique_ptr<SingleInstance> startRunning() {
        auto instance = std::make_unique<SingleInstance>(socketPath());
        // The handler is in place before claim() opens the socket, so no message can arrive
        // unheard. It holds the fixture's address, which is valid because the tests keep the
        // instance in a local that goes first.
        instance->setMessageHandler([this](const std::string& m) { _received.push_back(m); });
        // An EXPECT, since ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(instance->claim());
        return instance;
    }
    // Waits for at least `count` messages, so a surplus one does not hang the wait; callers
    // compare _received itself when the exact list matters.
    bool receive(std::size_t count) {
        return runQtUntil([&] { return _received.size() >= count; });
    }

    TempFolder _folder;
    std::vector<std::string> _received;
};

TEST_F(SingleInstanceTest, ALaterStartsMessageReachesTheRunningInstance) {
    auto running = startRunning();
    EXPECT_TRUE(running->isClaimed());
    EXPECT_TRUE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    EXPECT_TRUE(SingleInstance::sendToRunning(socketPath(), "show"));
    ASSERT_TRUE(receive(2));
    EXPECT_EQ(_received, (std::vector<std::string>{"toggle", "show"}));
}

TEST_F(SingleInstanceTest, ASecondInstanceCannotClaimWhileTheFirstRuns) {
    auto first = startRunning();
    SingleInstance second(socketPath());
    EXPECT_FALSE(second.claim());
    EXPECT_FALSE(second.isClaimed());
    // The failed claim did not take the socket away from the first.
    EXPECT_TRUE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    EXPECT_TRUE(receive(1));
}

TEST_F(SingleInstanceTest, OnceTheRunningInstanceIsGoneANewOneClaims) {
    {
        // The inner block ends the first instance before anything is sent, so the next claim meets
        // what its destructor leaves behind.
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.claim());
    }
    EXPECT_FALSE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    SingleInstance next(socketPath());
    EXPECT_TRUE(next.claim());
}

// The zeroed struct and the copy of one byte less than the array keep sun_path terminated. A
// longer path would be cut short, so callers pass only paths that fit.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// A socket file that nobody listens on, as a killed instance leaves it.
void leaveStaleSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address = addressOf(path);
    // bind() creates the file, and closing the descriptor does not remove it. Without listen(), a
    // connection to it is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));
}

TEST_F(SingleInstanceTest, AStaleSocketIsRemovedAndTakenOver) {
    leaveStaleSocket(socketPath());
    // The file exists but nobody answers, so the sender must report failure rather than take the
    // file as proof of a running instance.
    EXPECT_FALSE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    auto instance = startRunning();
    EXPECT_TRUE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    EXPECT_TRUE(receive(1));
}

TEST_F(SingleInstanceTest, ASocketPathTooLongForTheSystemIsRefusedWithAReason) {
    LogCapture log;
    // Linux allows 108 bytes for a socket path, terminator included, so 120 letters are too many
    // whatever the folder. As a plain file name they would still be allowed, so the refusal comes
    // from the socket address.
    const std::string tooLong = _folder.file(std::string(120, 'n'));
    SingleInstance instance(tooLong);
    EXPECT_FALSE(instance.claim());
    EXPECT_FALSE(instance.isClaimed());
    EXPECT_TRUE(log.contains("Cannot listen on " + tooLong + ": File name too long"));
    EXPECT_FALSE(SingleInstance::sendToRunning(tooLong, "toggle"));
}

TEST_F(SingleInstanceTest, TheSocketIsOnlyForItsUser) {
    SingleInstance instance(socketPath());
    ASSERT_TRUE(instance.claim());
    struct stat info {};
    ASSERT_EQ(::stat(socketPath().c_str(), &info), 0);
    // Only the group and other bits are compared: mode 0600 leaves 0, while 0755 would leave 055.
    // On Linux, connecting needs write permission on the socket file.
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
}

// A client socket connected to `path`, or -1.
int connectedClient(const std::string& path) {
    // The kernel completes the connection as soon as it is queued at the listening socket, so this
    // works without running the Qt loop. The caller closes the returned descriptor.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = addressOf(path);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

void sendBytes(int fd, const std::string& bytes) {
    // The write blocks and the Qt loop is not running meanwhile, so the bytes must fit in the
    // kernel's socket buffer; 8192 do.
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// Until the running instance has read all that was sent: the kernel then holds nothing unread.
bool allReadBy(int fd) {
    return runQtUntil([&] {
        int unread = -1;
        return ::ioctl(fd, SIOCOUTQ, &unread) == 0 && unread == 0;
    });
}

TEST_F(SingleInstanceTest, LinesArrivingInPiecesOrTogetherAreToldOneByOne) {
    auto instance = startRunning();
    int client = connectedClient(socketPath());
    ASSERT_GE(client, 0);
    sendBytes(client, "tog");
    // Without this wait the next check would pass merely because "tog" had not been read yet.
    ASSERT_TRUE(allReadBy(client));
    EXPECT_TRUE(_received.empty());
    // Completes "toggle" across two writes, with the "\r" dropped. The empty line is skipped, and
    // "show" comes from the same write, so exactly two messages follow.
    sendBytes(client, "gle\r\n\nshow\n");
    ASSERT_TRUE(receive(2));
    EXPECT_EQ(_received, (std::vector<std::string>{"toggle", "show"}));
    // Both messages came over one connection, which stays open until the client closes it.
    EXPECT_EQ(1u, instance->openConnectionCount());
    ::close(client);
    EXPECT_TRUE(runQtUntil([&] { return instance->openConnectionCount() == 0; }));
}

// A client that sends no line end but ever more bytes is not a later start: it is
// dropped once it passes a few kilobytes, and the next start is still heard.
TEST_F(SingleInstanceTest, AClientThatNeverEndsItsLineIsDropped) {
    auto instance = startRunning();
    int client = connectedClient(socketPath());
    ASSERT_GE(client, 0);
    sendBytes(client, std::string(8192, 'x'));
    EXPECT_TRUE(runQtUntil([&] { return instance->openConnectionCount() == 0; }));
    ::close(client);
    // None of the unfinished line may come out as a message, so the "toggle" sent next is the only
    // entry.
    EXPECT_TRUE(_received.empty());
    EXPECT_TRUE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(_received, std::vector<std::string>{"toggle"});
}

// The handler waits until its own connection is gone, so the instance must not touch that
// connection once the handler returns.
TEST_F(SingleInstanceTest, AHandlerThatRunsANestedLoopOutlivesTheConnectionThatBroughtTheLine) {
    SingleInstance instance(socketPath());
    bool returned = false;
    instance.setMessageHandler([&](const std::string& m) {
        _received.push_back(m);
        // As a blocking panel fade does: the closed connection is deleted meanwhile.
        EXPECT_TRUE(runQtUntil([&] { return instance.openConnectionCount() == 0; }));
        returned = true;
    });
    ASSERT_TRUE(instance.claim());
    ASSERT_TRUE(SingleInstance::sendToRunning(socketPath(), "toggle"));
    // Waits for `returned` and not for _received, which is filled before the nested loop has
    // ended.
    ASSERT_TRUE(runQtUntil([&] { return returned; }));
    // Still serving later starts.
    ASSERT_TRUE(SingleInstance::sendToRunning(socketPath(), "show"));
    ASSERT_TRUE(runQtUntil([&] { return _received.size() == 2; }));
    EXPECT_EQ(_received, (std::vector<std::string>{"toggle", "show"}));
}

TEST_F(SingleInstanceTest, TheToggleCommandAnswersZeroWhenAnInstanceRunsAndOneWhenNone) {
    LogCapture log;
    // The result suits an exit status: 1 with a logged reason when nobody listens, 0 and silence
    // when the message was sent.
    EXPECT_EQ(sendToggleCommand(socketPath()), 1);
    EXPECT_TRUE(log.contains("Lumo is not running"));

    auto instance = startRunning();
    log.clear();
    EXPECT_EQ(sendToggleCommand(socketPath()), 0);
    EXPECT_TRUE(log.messages().empty());
    ASSERT_TRUE(receive(1));
    EXPECT_EQ(_received[0], "toggle");
}

struct PathCase {
    const char* runtimeDir;  // null: unset
    const char* display;     // null: unset
    std::string expectedFolder;
    std::string expectedName;
};

// The name drops the screen number and turns ":" and "/" into "_": ":1.1" and "unix:1" both give
// "_1", "host/x:10" gives "host_x_10". An unset or empty runtime folder falls back to the
// temporary one.
TEST(SingleInstancePath, OneSocketPerUserAndDisplayInTheRuntimeFolder) {
    std::string uid = std::to_string(::getuid());
    std::string temp = std::filesystem::temp_directory_path().string();
    std::vector<PathCase> cases{
        {"/run/user/1000", ":0", "/run/user/1000", "lumo-" + uid + "-_0"},
        // One X server, however DISPLAY names it: a later start must reach the Lumo there.
        {"/run/user/1000", ":1.0", "/run/user/1000", "lumo-" + uid + "-_1"},
        {"/run/user/1000", ":1.1", "/run/user/1000", "lumo-" + uid + "-_1"},
        {"/run/user/1000", "unix:1", "/run/user/1000", "lumo-" + uid + "-_1"},
        {"/run/user/1000", ":12.0", "/run/user/1000", "lumo-" + uid + "-_12"},
        {"/run/user/1000", "otherhost:1.0", "/run/user/1000", "lumo-" + uid + "-otherhost_1"},
        {"/run/user/1000", "host/x:10", "/run/user/1000", "lumo-" + uid + "-host_x_10"},
        {nullptr, ":0", temp, "lumo-" + uid + "-_0"},
        {"", ":0", temp, "lumo-" + uid + "-_0"},
        {"/run/user/1000", nullptr, "/run/user/1000", "lumo-" + uid + "-nodisplay"},
    };
    // Called before the loop changes DISPLAY, which Qt may read when its application starts.
    qtTestApp();
    for (const PathCase& c : cases) {
        std::optional<ScopedEnv> runtime, display, wayland;
        runtime.emplace("XDG_RUNTIME_DIR", c.runtimeDir ? c.runtimeDir : "");
        // Must follow the emplace, which would otherwise set the variable again: unset and empty
        // are separate cases in the table.
        if (!c.runtimeDir) ::unsetenv("XDG_RUNTIME_DIR");
        display.emplace("DISPLAY", c.display ? c.display : "");
        if (!c.display) ::unsetenv("DISPLAY");
        // Cleared in every round, so that the session running the tests cannot influence the path.
        wayland.emplace("WAYLAND_DISPLAY", "");
        ::unsetenv("WAYLAND_DISPLAY");
        std::string path = SingleInstance::defaultSocketPath();
        std::filesystem::path p(path);
        EXPECT_EQ(p.parent_path().string(), c.expectedFolder) << path;
        EXPECT_EQ(p.filename().string(), c.expectedName) << path;
    }
}

}  // namespace
}  // namespace lumo
