#pragma once
// A file Lumo cannot read is moved aside, never deleted or overwritten: the user
// (or a bug report) keeps what was in it, and Lumo starts afresh beside it.

#include <optional>
#include <string>

namespace lumo {

// Renames `path` to "<path>.broken", or "<path>.broken-N" when that is taken;
// the new path, or nullopt when the file could not be moved.
std::optional<std::string> moveBrokenFileAside(const std::string& path);

}  // namespace lumo
