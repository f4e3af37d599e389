#pragma once
// Where Lumo's bundle resources are: the program points this at its
// LUMO_RESOURCE_DIR, tests at the source tree's resources folder.

#include <string>

namespace lumo {

// The folder set last; until then $LUMO_RESOURCE_DIR, else empty (no resources).
std::string resourceFolder();
void setResourceFolder(const std::string& folder);
// A folder of resources made at build time (the documents), looked in after the
// resource folder.
void addMadeResourceFolder(const std::string& folder);
// The path of resource `name` of type `type` ("ExcludedNameSubstrings", "plist"): in
// the resource folder, else in the first folder of made resources that holds it;
// the resource folder's path when neither does; empty when no folder is known.
std::string pathForResource(const std::string& name, const std::string& type);

}  // namespace lumo
