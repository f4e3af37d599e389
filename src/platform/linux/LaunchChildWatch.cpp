#include "platform/linux/LaunchChildWatch.h"

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "support/PathComponents.h"

namespace lumo {

namespace {

constexpr int kHelperCannotExec = 255;

std::string executableOf(const std::string& procLink) {
    char buffer[4096];
    ssize_t n = ::readlink(procLink.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// Still Lumo's fork or the helper: the program itself has not started yet.
bool isStillStarting(pid_t pid) {
    const std::string exe = executableOf("/proc/" + std::to_string(pid) + "/exe");
    if (exe.empty()) return true;  // between execs, or already a zombie
    return exe == executableOf("/proc/self/exe") || lastPathComponent(exe) == "gio-launch-desktop";
}

void reapLater(pid_t pid) {
    // The main loop reaps it whenever it ends; Lumo never waits for it.
    g_child_watch_add(pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
}

}  // namespace

ChildStart awaitProgramStart(pid_t pid, double timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int backoffMicros = 200;
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            const bool cannotExec = WIFEXITED(status) && WEXITSTATUS(status) == kHelperCannotExec;
            return cannotExec ? ChildStart::ProgramNotFound : ChildStart::Exited;
        }
        if (done < 0) return ChildStart::Exited;  // not our child (already reaped elsewhere)
        if (!isStillStarting(pid) || Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::microseconds(backoffMicros));
        backoffMicros = std::min(backoffMicros * 2, 20000);
    }
    reapLater(pid);
    return ChildStart::Running;
}

}  // namespace lumo
