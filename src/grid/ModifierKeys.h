#pragma once
// The modifier keys the grid holds as pressed: read from an event's flags or
// from the keyboard itself, and compared with the keys held before.

#include <cstdint>

namespace lumo {

struct ModifierKeys {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;
    bool function = false;

    // From an event's modifier flags (ModifierFlag bits).
    static ModifierKeys fromEventFlags(std::uint64_t flags);
    // From the keyboard's state (HardwareModifier bits). It has no Fn key, so
    // `function` is what the caller last knew.
    static ModifierKeys fromHardware(std::uint32_t keys, bool function);

    bool operator==(const ModifierKeys&) const = default;
};

}  // namespace lumo
