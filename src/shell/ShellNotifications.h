#pragma once
// The names the shell posts and the keys it announces to its observers.

namespace lumo {

// The controller's key: the readable hot key, or whether it works, changed.
inline constexpr const char* kHotKeyStringKey = "hotKeyString";

}  // namespace lumo
