#pragma once
// Which icon theme the user's own desktop shows: the one its settings manager
// publishes (XSETTINGS), else the one GTK's settings.ini names, else KDE's
// kdeglobals (first in a KDE session), else Adwaita, GTK's own default, when
// installed, else hicolor. A name whose theme is not installed is passed over.

#include <functional>
#include <string>
#include <vector>

namespace lumo {

struct IconThemeSettings {
    std::string fromXSettings;               // Net/IconThemeName; empty when none runs
    std::vector<std::string> configFolders;  // $XDG_CONFIG_HOME first, then $XDG_CONFIG_DIRS
    std::string currentDesktop;              // $XDG_CURRENT_DESKTOP ("KDE", "XFCE", "GNOME:Unity")

    // The environment's folders and desktop, with the XSETTINGS value given.
    static IconThemeSettings fromEnvironment(std::string fromXSettings);
};

// The chosen theme's name; `isInstalled` says whether a theme of that name exists.
std::string chooseIconTheme(const IconThemeSettings& settings, const std::function<bool(const std::string&)>& isInstalled);

// The theme name a GTK settings.ini or KDE kdeglobals file gives; empty when none.
std::string iconThemeInGtkSettings(const std::string& file);
std::string iconThemeInKdeGlobals(const std::string& file);

}  // namespace lumo
