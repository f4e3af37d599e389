#pragma once
// Where Lumo's bundle resources are: the program points this at its
// LUMO_RESOURCE_DIR, tests at the source tree's resources folder.

#include <string>

namespace lumo {

// The folder set last; until then $LUMO_RESOURCE_DIR, else empty (no resources).
std::string resourceFolder();
void setResourceFolder(const std::string& folder);
// The path of resource `name` of type `type` ("ExcludedNameSubstrings", "plist");
// empty when no folder is known.
std::string pathForResource(const std::string& name, const std::string& type);

}  // namespace lumo
