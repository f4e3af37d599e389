#pragma once
// The hot key in words, and the menu of keys it is chosen from, both read from
// the key-name table. Modifier names are the words on Linux keyboards (Super,
// Alt, Ctrl, Shift), in the order control, option, command, shift; every alert,
// menu and preference text names the hot key through hotKeyString.

#include <cstdint>
#include <string>

#include "platform/Menus.h"
#include "support/KeyCodeTable.h"

namespace lumo {

// What the readable hot key is when the table does not name the key.
inline constexpr const char* kMissingKeyName = "missing resource";

// "Super + Tab" for code 48 with the Control bit. A negative code gives the
// key's title alone.
std::string hotKeyString(const KeyCodeTable& keyNames, std::int64_t keyCode, std::int64_t modifiers);

// One item per key, in table order: its title, its code as the tag, no action.
Menu buildHotKeyMenu(const KeyCodeTable& keyNames);

}  // namespace lumo
