#pragma once
// Path spelling rules of the catalog: a record is known by its standardized
// path, so "/a/./b/", "/a/x/../b" and "~/b" must all come out the same.

#include <string>

#include "support/PathComponents.h"  // lastPathComponent, deletingPathExtension

namespace lumo {

// Expands a leading "~", drops "." components, empty components and a trailing
// slash, and resolves ".." against the component before it (never above "/").
// Symbolic links are left alone: the same bundle reached through a link is a
// different record, as the folder scan expects.
std::string standardizedPath(const std::string& path);

// The path joined with a component, with exactly one slash between them.
std::string appendingPathComponent(const std::string& path, const std::string& component);
// "file://" and the path with everything outside the unreserved set percent-encoded.
std::string fileURLForPath(const std::string& path);

}  // namespace lumo
