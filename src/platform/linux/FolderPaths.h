#pragma once
// Small questions about folders that the inotify watches ask: inotify watches only
// what exists, so a folder still to come is looked out for from a parent that does.

#include <functional>
#include <string>

namespace lumo {

// Whether `path` is a folder (a link to one counts).
bool isFolder(const std::string& path);
// The deepest folder that exists on the way to `path`; empty when not even "/" does.
// `exists` answers for each folder on the way (a caller asking for many paths under
// the same parents answers from what it has seen).
std::string nearestExistingParent(std::string path,
                                  const std::function<bool(const std::string&)>& exists = isFolder);
// Whether `path` is `folder` or lies below it.
bool isInside(const std::string& path, const std::string& folder);

}  // namespace lumo
