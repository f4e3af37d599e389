// Where launched applications write: a journal stream named after the entry when
// the journal takes streams, else /dev/null; never Lumo's own standard error.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "fakes/TempFolder.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/GioLauncher.h"
#include "platform/linux/LaunchOutput.h"

namespace lumo {
namespace {

using testing::TempFolder;

// A journal's stream socket, as far as a client can tell.
class FakeJournal {
public:
    // A constructor cannot use ASSERT, so the outcome is kept in _ok for the test to check before
    // it relies on the socket.
    explicit FakeJournal(const std::string& path) : _fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure is zeroed and one byte is held back, so the path always ends in a zero
        // byte.
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // Once the socket listens, a client can connect and write before accept is called. This
        // lets the tests run both ends one after the other in a single thread.
        _ok = ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(_fd, 4) == 0;
    }
    ~FakeJournal() { ::close(_fd); }
    bool ok() const { return _ok; }
    // Everything one client sends until it closes.
    std::string receive() {
        // Blocks until a client has connected, and the read loop below ends only when that client
        // closes. The test must therefore close its descriptor before calling this.
        const int client = ::accept(_fd, nullptr, nullptr);
        std::string bytes;
        char buffer[256];
        ssize_t n;
        while ((n = ::read(client, buffer, sizeof buffer)) > 0) bytes.append(buffer, std::size_t(n));
        ::close(client);
        return bytes;
    }

private:
    int _fd;
    bool _ok = false;
};

// Compares device numbers, because an open descriptor does not carry the path it was opened by.
bool isDevNull(int fd) {
    struct stat own {}, devNull {};
    return ::fstat(fd, &own) == 0 && ::stat("/dev/null", &devNull) == 0 && S_ISCHR(own.st_mode) &&
           own.st_rdev == devNull.st_rdev;
}

TEST(LaunchOutputTest, AJournalStreamNamedAfterTheEntry) {
    TempFolder tmp;
    FakeJournal journal(tmp.file("stdout"));
    ASSERT_TRUE(journal.ok());
    const int fd = openLaunchOutput("org.example.Editor", tmp.file("stdout"));
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(isDevNull(fd));
    // The text is 19 bytes long with its newline. It waits in the socket's buffer until receive()
    // reads it.
    ASSERT_EQ(::write(fd, "warning: no config\n", 19), 19);
    ::close(fd);
    // Seven header lines come first, the second of them empty, and the program's output follows
    // directly in the same stream.
    EXPECT_EQ(journal.receive(), "org.example.Editor\n\n6\n0\n0\n0\n0\nwarning: no config\n")
        << "identifier, no unit, priority info, no level prefix, no forwarding; then the output";
}

TEST(LaunchOutputTest, WithoutAJournalTheOutputIsDropped) {
    TempFolder tmp;
    // Three ways to fail: nothing at the path, a folder where a socket should be, and a name of
    // 200 characters, longer than the 108 bytes Linux has for a socket path.
    for (const std::string& socket : {tmp.file("no-such-socket"), tmp.path(), std::string(200, 'x')}) {
        const int fd = openLaunchOutput("editor", socket);
        ASSERT_GE(fd, 0) << socket;
        EXPECT_TRUE(isDevNull(fd)) << socket;
        ::close(fd);
    }
}

TEST(LaunchOutputTest, IdentifierIsTheEntrysNameOnOneLine) {
    struct Case {
        std::string entry, identifier;
    };
    // The identifier is one line of the stream's header, so line breaks inside a name are taken
    // out: "two\nlines\r" becomes "twolines". A name of 100 letters is cut to 64, and an empty
    // path gets a fixed name.
    for (const Case& c : {Case{"/usr/share/applications/org.gnome.Calculator.desktop", "org.gnome.Calculator"},
                          Case{"/apps/kde-konsole.desktop", "kde-konsole"},
                          Case{"/apps/two\nlines\r.desktop", "twolines"},
                          Case{"/apps/" + std::string(100, 'a') + ".desktop", std::string(64, 'a')},
                          Case{"/apps/.desktop", ".desktop"}, Case{"", "lumo-launch"}})
        EXPECT_EQ(launchOutputIdentifier(c.entry), c.identifier) << c.entry;
}

// What the launched program's descriptors 1 and 2 are, as the kernel names them.
TEST(LaunchOutputTest, LaunchedProgramDoesNotWriteIntoLumosStandardError) {
    testing::WorkspaceDesktop& desktop = testing::WorkspaceDesktop::shared();
    const std::string report = desktop.file("output-report");
    // A report left from before would end the wait below at once.
    std::filesystem::remove(report);
    // $$ stays the script's own process number even inside $( ), so readlink sees the script's
    // descriptors and not the pipe of the substitution. The report is written under another name
    // and then moved, so the test cannot read half of it.
    const std::string script = desktop.write("bin/report-output", "#!/bin/sh\nout=$(readlink /proc/$$/fd/1)\nerr=$(readlink /proc/$$/fd/2)\n"
                                                                       "printf '%s\\n%s\\n' \"$out\" \"$err\" > '" + report + ".part'\n"
                                                                       "mv '" + report + ".part' '" + report + "'\n");
    ::chmod(script.c_str(), 0755);
    const std::string entry = desktop.write("data/applications/report-output.desktop",
                                            "[Desktop Entry]\nType=Application\nName=Report\nExec=" + script + "\n");
    ASSERT_TRUE(GioLauncher().launch(entry, {}).ok());
    std::string lines;
    // A file that is not there yet reads as empty, so the wait goes on until the move has
    // happened.
    ASSERT_TRUE(testing::pumpUntil([&] {
        std::ifstream in(report);
        lines.assign(std::istreambuf_iterator<char>(in), {});
        return !lines.empty();
    }));
    // The right answer depends on the machine, so the test looks for the journal's socket itself.
    const bool journalRuns = ::access(kJournalStreamSocket, F_OK) == 0;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        // Linux shows a socket descriptor as "socket:[number]"; rfind from position 0 checks only
        // the beginning.
        if (journalRuns) EXPECT_EQ(line.rfind("socket:", 0), 0u) << line;
        else EXPECT_EQ(line, "/dev/null");
    }
}

}  // namespace
}  // namespace lumo
