#pragma once
// Runs a program with an argument vector (never a shell) and collects its
// standard output and exit status, for tests that drive desktop tools.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fakes/ChildProcess.h"
#include "fakes/PollWithBackOff.h"

namespace lumo::testing {

struct CommandResult {
    int exitCode = -1;  // -1 when it could not run or was killed
    std::string output;
};

// With `withErrors`, standard error is read into the output too (what a program tells its user).
inline CommandResult runCommand(const std::vector<std::string>& args, bool withErrors = false) {
    CommandResult result;
    int out[2];
    if (args.empty() || ::pipe2(out, O_CLOEXEC) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(withErrors ? out[1] : devNull, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, std::size_t(n));
    ::close(out[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

// Starts a program in the background (output to `logPath`, or discarded); returns its pid.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& logPath = "/dev/null") {
    return startChild(args, {.outputPath = logPath});
}

// Ends a program started with startProgram (and its process group), waiting for it.
inline void stopProgram(pid_t& pid) { stopChild(pid, std::chrono::seconds(2)); }

// Polls `condition` until it holds or `seconds` pass. For waiting on other
// processes only; the result is what the test asserts, never the time taken.
inline bool waitFor(const std::function<bool()>& condition, double seconds) {
    return pollWithBackOff(condition, std::chrono::duration<double>(seconds), std::chrono::milliseconds(5),
                           std::chrono::milliseconds(100));
}

}  // namespace lumo::testing
