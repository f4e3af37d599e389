#pragma once
// The XDG base folders, read from the environment with the standard fallbacks.

#include <string>
#include <vector>

namespace lumo::xdg {

std::string homeFolder();
std::string dataHome();                 // $XDG_DATA_HOME or ~/.local/share
std::vector<std::string> dataDirs();    // $XDG_DATA_DIRS or /usr/local/share, /usr/share
std::string configHome();               // $XDG_CONFIG_HOME or ~/.config
std::string cacheHome();                // $XDG_CACHE_HOME or ~/.cache
std::vector<std::string> configDirs();  // $XDG_CONFIG_DIRS or /etc/xdg

// The applications folders in precedence order: the user's first, then each data dir's.
std::vector<std::string> applicationFolders();

// "~" for the home folder at the start of a path, and the reverse.
std::string abbreviateWithTilde(const std::string& path);
std::string expandTilde(const std::string& path);

}  // namespace lumo::xdg
