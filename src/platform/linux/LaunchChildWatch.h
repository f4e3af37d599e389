#pragma once
// Follows a process GIO has just started until it runs the application's
// program. GIO starts programs through a small helper (gio-launch-desktop)
// which exits with status 255 when it cannot execute the program: to Lumo that
// is a missing application, not a launch that worked.

#include <sys/types.h>

namespace lumo {

enum class ChildStart {
    Running,          // runs the program (or is still starting at the deadline)
    Exited,           // ran and already ended
    ProgramNotFound,  // the helper could not execute the program
};

// Waits (bounded, a second or two at most) until `pid` has run its program or
// ended. A child still running afterwards is reaped on the GLib main loop when
// it ends; an ended one is reaped here.
ChildStart awaitProgramStart(pid_t pid, double timeoutSeconds = 2.0);

}  // namespace lumo
