#pragma once
// The parts of a path's last component, shared by the catalog and the desktop
// layers so that every place names a file the same way.

#include <string>

namespace lumo {

// "/a/b/Mail.app" -> "Mail.app"; trailing slashes are ignored and "/" stays "/".
std::string lastPathComponent(const std::string& path);
// "Mail.app" -> "Mail"; a leading dot is part of the name, not an extension.
std::string deletingPathExtension(const std::string& fileName);

}  // namespace lumo
