#pragma once
// The desktop file ids installed in the XDG data folders, as GIO names them: an
// entry at applications/kde/editor.desktop is "kde-editor.desktop". Each id once, in
// the folders' order (the user's data folder first); an id found again in a later
// folder is the same application, hidden by the earlier one.

#include <string>
#include <vector>

namespace lumo {

std::vector<std::string> installedDesktopFileIds();

// The ids under one applications folder, sorted.
std::vector<std::string> desktopFileIdsIn(const std::string& applicationsFolder);

}  // namespace lumo
