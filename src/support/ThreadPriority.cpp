#include "support/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumo {

namespace {
// On Linux a thread has a niceness of its own, addressed by its thread id.
id_t currentThreadId() { return static_cast<id_t>(::syscall(SYS_gettid)); }
}  // namespace

bool lowerCurrentThreadPriority() {
    // A thread that runs lower already (Lumo started with nice, say) stays where it is.
    const int niceness = currentThreadNiceness();
    if (niceness >= kBackgroundNiceness) return true;
    return ::setpriority(PRIO_PROCESS, currentThreadId(), kBackgroundNiceness) == 0;
}

int currentThreadNiceness() { return ::getpriority(PRIO_PROCESS, currentThreadId()); }

}  // namespace lumo
