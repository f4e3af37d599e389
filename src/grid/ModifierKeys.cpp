/*
 * Reduces two different bit layouts to the same five booleans, so a state from either source can
 * be compared with the other.
 */
#include "grid/ModifierKeys.h"

#include "grid/GridEvents.h"
#include "platform/ModifierFlags.h"

namespace lumo {

ModifierKeys ModifierKeys::fromEventFlags(std::uint64_t flags) {
    // Filled by position, so the order must match the fields' declaration; Caps Lock is dropped:
    // 0x30000 gives shift alone.
    return {(flags & ModifierFlag::Shift) != 0, (flags & ModifierFlag::Control) != 0,
            (flags & ModifierFlag::Option) != 0, (flags & ModifierFlag::Command) != 0,
            (flags & ModifierFlag::Function) != 0};
}

ModifierKeys ModifierKeys::fromHardware(std::uint32_t keys, bool function) {
    // Same positional order; `function` passes through untested.
    return {(keys & HardwareModifier::Shift) != 0, (keys & HardwareModifier::Control) != 0,
            (keys & HardwareModifier::Option) != 0, (keys & HardwareModifier::Command) != 0, function};
}

}  // namespace lumo
