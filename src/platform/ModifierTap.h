#pragma once
// Modifier-key changes while Lumo is active, whichever window holds the pointer:
// Shift, Control, Option, Command and Caps Lock, as the bits of ModifierFlags.h.

#include <cstdint>
#include <functional>

namespace lumo {

class ModifierTap {
public:
    using Handler = std::function<void(std::uint64_t modifierFlags)>;

    virtual ~ModifierTap() = default;

    // False when the desktop offers no way to learn the changes; the tap then never
    // reports anything. Main thread only, like every call here.
    virtual bool isAvailable() const = 0;
    // Runs on the main loop with the new flags each time they change while enabled.
    virtual void setHandler(Handler handler) = 0;
    // Turning on an enabled tap, or off a disabled one, does nothing.
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
};

}  // namespace lumo
