/*
 * Wraps modifier flags in a one-entry dictionary and reads them back; when the entry is not an
 * integer, the reader returns false and leaves outFlags untouched.
 */
#include "grid/GridEvents.h"

namespace lumo {

namespace {
constexpr const char* kModifierFlagsKey = "modifierFlags";
}

Value eventValueWithModifierFlags(std::uint64_t flags) {
    return Value::dictionary({{kModifierFlagsKey, Value(static_cast<unsigned long long>(flags))}});
}

bool modifierFlagsFromEventValue(const Value& event, std::uint64_t& outFlags) {
    const Value& flags = event[kModifierFlagsKey];
    if (!flags.isInteger()) return false;
    outFlags = static_cast<std::uint64_t>(flags.toInteger());
    return true;
}

}  // namespace lumo
