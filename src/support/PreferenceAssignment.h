#pragma once
// One setting written on a command line, "KEY=VALUE" (`lumo --set hotKeyCode=49`):
// the key must be one of the preference table's whole-number, decimal, yes/no or
// text settings, and the value must read as that type and lie within the range the
// setting's control offers. Colours and lists are not set this way.

#include <optional>
#include <string>
#include <string_view>

#include "support/Value.h"

namespace lumo {

struct PreferenceAssignment {
    std::string key;
    Value value;
};

// nullopt when the text is not such an assignment; `error` then says why, for the user.
std::optional<PreferenceAssignment> parsePreferenceAssignment(std::string_view text, std::string* error = nullptr);

}  // namespace lumo
