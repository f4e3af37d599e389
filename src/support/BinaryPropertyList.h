#pragma once
// Reading of binary property lists ("bplist00") into a Value, checking every
// rule of the format on the way: the trailer, the offset table, each object's
// size, every reference, dictionary keys that are strings, no object that
// contains itself. libplist's own binary reader asserts on some damaged files,
// which ends the process; a file read here is either a Value or rejected.

#include <optional>
#include <string_view>

#include "support/Value.h"

namespace lumo {

// The value of a binary property list; nullopt when the bytes break any rule
// of the format or would expand (through shared objects) far beyond their size.
std::optional<Value> parseBinaryPropertyList(std::string_view bytes);

}  // namespace lumo
