// A later start of the real lumo while another Lumo runs: it hands its files (or a
// reopen) over the single-instance socket and ends, without opening the display. A
// start that connected to the X server would make the server and the compositor follow
// its windows just as the running Lumo redraws its panel for what the start brought.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end/LumoFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// No X server can answer this name, so a start that opens the display fails.
constexpr const char* kNoSuchDisplay = ":lumo-no-server";

// Stands in for the running Lumo: a socket that takes connections and keeps what they
// send, read once the later start has ended.
class StandInInstance {
public:
    explicit StandInInstance(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        _listening = _fd >= 0 && ::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     ::listen(_fd, 8) == 0;
    }
    ~StandInInstance() {
        if (_fd >= 0) ::close(_fd);
    }
    bool listening() const { return _listening; }

    // The lines of every connection waiting to be taken (each has ended: the start is over).
    std::vector<std::string> receivedLines() {
        std::string bytes;
        for (;;) {
            const int connection = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0) break;
            char chunk[512];
            for (ssize_t n; (n = ::read(connection, chunk, sizeof(chunk))) > 0;) bytes.append(chunk, std::size_t(n));
            ::close(connection);
        }
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(bytes.substr(start, end - start));
        return lines;
    }

private:
    int _fd = -1;
    bool _listening = false;
};

struct HandOverCase {
    const char* what;
    std::vector<std::string> arguments;  // after `lumo`; "FILE" stands for a document's path
    std::vector<std::string> expectedLines;
    int expectedStatus = 0;
};

TEST(LumoHandOver, ALaterStartHandsItsFilesOrAReopenToTheRunningLumoWithoutOpeningTheDisplay) {
    TempFolder tmp;
    const std::string document = tmp.write("docs/holiday notes.txt", "sun\n");
    std::filesystem::create_directories(tmp.file("run"));
    ::chmod(tmp.file("run").c_str(), 0700);
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.file("run"));
    ScopedEnv display("DISPLAY", kNoSuchDisplay);
    ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    // The running Lumo's socket for this user and display (SingleInstance::defaultSocketPath).
    const std::string socket = tmp.file("run/lumo-" + std::to_string(::getuid()) + "-_lumo-no-server");

    const std::vector<HandOverCase> cases{
        {"started again with nothing to open", {}, {"reopen"}},
        {"given a file", {"FILE"}, {"open " + document}},
        {"given a file after --", {"--", "FILE"}, {"open " + document}},
        // The toolkit's own option and its value are the toolkit's: that start opens its
        // (offscreen) display first, and only the file is handed over.
        {"given a toolkit option before the file", {"-platform", "offscreen", "FILE"}, {"open " + document}},
        // A file that is not there is said, and not handed over.
        {"given a file that is not there", {tmp.file("docs/gone.txt")}, {}, 1},
        {"given one file that is there and one that is not", {tmp.file("docs/gone.txt"), "FILE"}, {"open " + document}, 1},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(socket);
        StandInInstance running(socket);
        ASSERT_TRUE(running.listening()) << std::strerror(errno);
        std::vector<std::string> command{kLumo};
        for (const std::string& argument : c.arguments) command.push_back(argument == "FILE" ? document : argument);
        const CommandResult later = runCommand(command, true);
        EXPECT_EQ(later.exitCode, c.expectedStatus) << later.output;
        EXPECT_EQ(running.receivedLines(), c.expectedLines) << later.output;
    }
}

}  // namespace
}  // namespace lumo
