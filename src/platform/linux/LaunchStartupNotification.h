#pragma once
// Startup notification on X11 (the freedesktop startup-notification
// protocol): for an entry that declares StartupNotify=true the launch gets an
// id, handed to the program in DESKTOP_STARTUP_ID, and a "new:" message goes
// to the root window so that the desktop can show launch feedback until the
// application's window appears; a failed launch sends "remove:".

#include <string>
#include <utility>
#include <vector>

typedef struct _GAppLaunchContext GAppLaunchContext;

namespace lumo {

// A launch context that does the above; plain GIO behaviour without a display.
// Safe to make and use on any thread.
GAppLaunchContext* newStartupNotifyingContext();

// The text of one message: `kind` ("new", "remove") and KEY="value" pairs,
// values quoted with " and \ escaped.
std::string startupMessage(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace lumo
