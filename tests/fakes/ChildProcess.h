#pragma once
// Starting and ending the programs a test runs beside itself (X servers, window
// managers, Lumo, tools), written once for every suite. A child runs in a
// process group of its own, so that ending it ends what it started, and the
// terminal's signals never reach it.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fakes/PollWithBackOff.h"

namespace lumo::testing {

struct ChildOptions {
    // The whole environment ("NAME=value"); the test process's own when unset.
    std::optional<std::vector<std::string>> environment{};
    // Where standard output and standard error go (appended); standard input is /dev/null.
    std::string outputPath = "/dev/null";
    // A descriptor the child keeps open (a pipe it answers on), -1 for none.
    int keepFd = -1;
    // The child is sent SIGTERM when the test process ends, however it ends.
    bool diesWithTest = false;
};

namespace child_detail {

inline std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

}  // namespace child_detail

// Starts `args` (args[0] found on PATH) and returns its pid, -1 when it could not fork.
inline pid_t startChild(const std::vector<std::string>& args, const ChildOptions& options = {}) {
    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> argv = child_detail::pointers(args);
    std::vector<char*> envp = child_detail::pointers(options.environment.value_or(std::vector<std::string>{}));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (options.diesWithTest) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);  // the test ended before the call
    }
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = ::open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    if (options.keepFd >= 0) ::fcntl(options.keepFd, F_SETFD, 0);
    ::setpgid(0, 0);
    if (options.environment) ::execvpe(argv[0], argv.data(), envp.data());
    else ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Ends a child started with startChild and what it started: asks politely, then
// firmly once `grace` is over; waits for it and sets `pid` to 0.
inline void stopChild(pid_t& pid, std::chrono::milliseconds grace = std::chrono::seconds(3)) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    const bool ended = pollWithBackOff([&] { return ::waitpid(pid, nullptr, WNOHANG) != 0; }, grace,
                                       std::chrono::milliseconds(1), std::chrono::milliseconds(20));
    if (!ended) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

// Whether a child has ended (and is reaped); a pid of 0 or less has.
inline bool childHasEnded(pid_t pid) { return pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0; }

}  // namespace lumo::testing
