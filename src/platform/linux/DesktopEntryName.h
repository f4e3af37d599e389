#pragma once
// Which file names in an applications folder are desktop entries Lumo lists.

#include <string>

namespace lumo {

// A visible entry: a name ending in ".desktop" that does not start with a dot.
// Editors and installers write hidden temporary files beside the entries they
// change; those are never applications.
bool isVisibleEntryName(const std::string& name);

// "org.gnome.Calculator.desktop" -> "org.gnome.Calculator"; a name without the suffix,
// or that is the suffix alone, comes back as it is.
std::string withoutDesktopSuffix(const std::string& name);

}  // namespace lumo
