#pragma once
// Names of the notifications the shell posts.

namespace lumo {

// The tray's (the desktop's) light or dark appearance changed; object the controller.
inline constexpr const char* kDarkModeChangedNotification = "N_DarkModeChanged";

}  // namespace lumo
