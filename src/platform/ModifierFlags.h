#pragma once
// The modifier bits of an event's flags, as the grid's rules and the modifier
// tap speak them. On Linux Command is Ctrl, Control is Super, Option is Alt.

#include <cstdint>

namespace lumo {

namespace ModifierFlag {
inline constexpr std::uint64_t CapsLock = 0x10000;
inline constexpr std::uint64_t Shift = 0x20000;
inline constexpr std::uint64_t Control = 0x40000;
inline constexpr std::uint64_t Option = 0x80000;
inline constexpr std::uint64_t Command = 0x100000;
inline constexpr std::uint64_t Function = 0x800000;
}  // namespace ModifierFlag

}  // namespace lumo
