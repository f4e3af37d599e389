#pragma once
// Names of the notifications the shell posts, and the keys it announces to its observers.

namespace lumo {

// The tray's (the desktop's) light or dark appearance changed; object the controller.
inline constexpr const char* kDarkModeChangedNotification = "N_DarkModeChanged";

// The controller's key: the readable hot key, or whether it works, changed.
inline constexpr const char* kHotKeyStringKey = "hotKeyString";

}  // namespace lumo
