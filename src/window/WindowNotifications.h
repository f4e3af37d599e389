#pragma once
// The notifications the launcher panel posts (object: the panel, no user info).

namespace lumo {

inline constexpr const char* kWindowWillResizeNotification = "N_WindowWillResize";
inline constexpr const char* kWindowDidResizeNotification = "N_WindowDidResize";

}  // namespace lumo
