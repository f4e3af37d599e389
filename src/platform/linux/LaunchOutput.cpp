/*
 * Gives a launched program a descriptor to write to, and builds the name its lines carry in the
 * journal. openLaunchOutput() tries the journal socket first and falls back to /dev/null on any
 * failure there, so a launch does not depend on the journal.
 */
#include "platform/linux/LaunchOutput.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/DesktopEntryName.h"
#include "support/PathComponents.h"

namespace lumo {

namespace {

constexpr std::size_t kLongestIdentifier = 64;

// A stream socket may take only part of the bytes, so the rest is offered again; an interrupted
// write is simply repeated.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The journal's stream protocol: a header of seven lines (identifier, unit, priority,
// whether lines carry a <N> level prefix, and the syslog, kernel log and console
// forwarding flags), then the program's own bytes.
int connectJournalStream(const std::string& identifier, const std::string& socketPath) {
    sockaddr_un address{};
    // The path must leave room for its NUL, which the copy below includes.
    if (socketPath.size() >= sizeof(address.sun_path)) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // For "editor" this is "editor", an empty unit line, 6 and four zeros.
    const std::string header = identifier + "\n\n6\n0\n0\n0\n0\n";
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::shutdown(fd, SHUT_RD) != 0 || !writeAll(fd, header)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int openLaunchOutput(const std::string& identifier, const std::string& journalSocket) {
    const int journal = connectJournalStream(identifier, journalSocket);
    return journal >= 0 ? journal : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

std::string launchOutputIdentifier(const std::string& entryPath) {
    const std::string name = withoutDesktopSuffix(lastPathComponent(entryPath));
    std::string identifier;
    // The unsigned cast lets UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
    // and dropped.
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) identifier += c;  // one header line
    if (identifier.size() > kLongestIdentifier) identifier.resize(kLongestIdentifier);
    // Reached when the name is empty or held nothing but control characters.
    return identifier.empty() ? "lumo-launch" : identifier;
}

}  // namespace lumo
