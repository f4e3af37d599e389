#pragma once
// What /proc says about a process that window matching uses: the desktop
// entry GIO launched it from, and its program.

#include <cstdint>
#include <string>

namespace lumo {

// GIO_LAUNCHED_DESKTOP_FILE of `pid`, only when its GIO_LAUNCHED_DESKTOP_FILE_PID
// is `pid` itself (a child inherits the variables of the application that
// started it, and is another application) and the file exists.
std::string launchedDesktopFileOf(std::int64_t pid);

// The real path of the program `pid` runs; empty when it cannot be read.
std::string executableOf(std::int64_t pid);

bool processExists(std::int64_t pid);

}  // namespace lumo
