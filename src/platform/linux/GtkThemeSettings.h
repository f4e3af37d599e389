#pragma once
// What GTK's own settings file says about a dark appearance, for desktops
// without a portal or GNOME's settings (Xfce, window-manager sessions).

#include <string>

namespace lumo {

// A theme named for its dark variant: "Adwaita-dark", "Arc-Dark", "Mint-Y-Dark-Aqua"
// ("-dark" at the end or before a last part, in any case).
bool isDarkThemeName(const std::string& themeName);

// The [Settings] of a GTK settings.ini at `path`: gtk-application-prefer-dark-theme
// on, or a dark gtk-theme-name. False when the file is missing or unreadable.
bool gtkSettingsPreferDark(const std::string& path);

}  // namespace lumo
