#pragma once
// Lumo's own data folders: made with every missing parent, each new folder
// readable by its owner alone (0700), as the desktop's data folders are.

#include <string>

namespace lumo {

// Makes `path` and its missing parents. Empty when the folder exists afterwards;
// otherwise why not ("/home/ann/.local: Permission denied").
std::string makePrivateFolder(const std::string& path);

}  // namespace lumo
