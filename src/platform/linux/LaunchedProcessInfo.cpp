/*
 * Reads facts about a process from /proc, plus a signal probe for its existence. A process that
 * has ended or may not be read gives an empty string rather than an error, and pids of 0 or below
 * are turned away first.
 */
#include "platform/linux/LaunchedProcessInfo.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumo {

namespace {

std::string procFile(std::int64_t pid, const char* name) {
    return "/proc/" + std::to_string(pid) + "/" + name;
}

// Entries are NUL-separated. In "A=1", NUL, "PATH=/bin", the name PATH matches at 4 with a prefix
// of 5 and an end at 13, giving the 4 characters from 9 on.
std::string environmentValue(const std::string& environ, const std::string& name) {
    const std::string prefix = name + "=";
    size_t start = 0;
    while (start < environ.size()) {
        size_t end = environ.find('\0', start);
        if (end == std::string::npos) end = environ.size();
        if (environ.compare(start, prefix.size(), prefix) == 0) return environ.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string launchedDesktopFileOf(std::int64_t pid) {
    if (pid <= 0) return {};
    std::ifstream in(procFile(pid, "environ"), std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable environment yields an empty value, which fails this comparison as well.
    if (environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID") != std::to_string(pid)) return {};
    std::string file = environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec) ? file : std::string();
}

std::string executableOf(std::int64_t pid) {
    if (pid <= 0) return {};
    std::error_code ec;
    auto target = std::filesystem::read_symlink(procFile(pid, "exe"), ec);
    return ec ? std::string() : target.string();
}

bool processExists(std::int64_t pid) {
    // Signal 0 only checks. EPERM means the process exists but belongs to someone else.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

}  // namespace lumo
