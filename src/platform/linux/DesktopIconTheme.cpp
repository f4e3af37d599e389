/*
 * Picks an icon theme name by going through the sources in order of precedence and taking the
 * first that names an installed theme. The inputs are gathered in a settings struct beforehand, so
 * the choice itself depends only on that struct, the config files it points to and the caller's
 * check for installed themes.
 */
#include "platform/linux/DesktopIconTheme.h"

#include <glib.h>

#include <cstdlib>

#include "support/XdgPaths.h"

namespace lumo {

namespace {

constexpr const char* kGtkDefault = "Adwaita";
constexpr const char* kLastResort = "hicolor";

// A missing file, group or key gives an empty string, which callers read as "not set". GLib hands
// out its own allocation, so the value is copied before it is freed.
std::string keyOf(const std::string& file, const char* group, const char* key) {
    GKeyFile* keys = g_key_file_new();
    std::string value;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* found = g_key_file_get_string(keys, group, key, nullptr)) {
            value = found;
            g_free(found);
        }
    }
    g_key_file_free(keys);
    return value;
}

// The first installed theme that the files at `relative` in the config folders name.
std::string firstNamedIn(const IconThemeSettings& settings, const std::vector<std::string>& relatives,
                         std::string (*read)(const std::string&),
                         const std::function<bool(const std::string&)>& isInstalled) {
    // Folders are the outer loop: a gtk-3.0 file in the user's folder beats a gtk-4.0 file in a
    // system folder.
    for (const std::string& folder : settings.configFolders) {
        for (const std::string& relative : relatives) {
            const std::string name = read(folder + "/" + relative);
            if (!name.empty() && isInstalled(name)) return name;
        }
    }
    return {};
}

// Compares whole parts between colons: "GNOME:KDE" is split at 5, and the part from 6 matches,
// while "KDE2" would not.
bool isKdeSession(const std::string& currentDesktop) {
    std::size_t start = 0;
    while (start <= currentDesktop.size()) {
        std::size_t end = currentDesktop.find(':', start);
        if (end == std::string::npos) end = currentDesktop.size();
        if (currentDesktop.compare(start, end - start, "KDE") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

IconThemeSettings IconThemeSettings::fromEnvironment(std::string fromXSettings) {
    IconThemeSettings settings;
    settings.fromXSettings = std::move(fromXSettings);
    settings.configFolders.push_back(xdg::configHome());
    for (const std::string& folder : xdg::configDirs()) settings.configFolders.push_back(folder);
    // An unset variable gives null, from which no string may be built.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    settings.currentDesktop = desktop ? desktop : "";
    return settings;
}

std::string iconThemeInGtkSettings(const std::string& file) { return keyOf(file, "Settings", "gtk-icon-theme-name"); }

std::string iconThemeInKdeGlobals(const std::string& file) { return keyOf(file, "Icons", "Theme"); }

std::string chooseIconTheme(const IconThemeSettings& settings, const std::function<bool(const std::string&)>& isInstalled) {
    if (!settings.fromXSettings.empty() && isInstalled(settings.fromXSettings)) return settings.fromXSettings;
    const std::string gtk =
        firstNamedIn(settings, {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini"}, iconThemeInGtkSettings, isInstalled);
    const std::string kde = firstNamedIn(settings, {"kdeglobals"}, iconThemeInKdeGlobals, isInstalled);
    const bool kdeFirst = isKdeSession(settings.currentDesktop);
    // Both names have passed the installed check already, so being non-empty is enough.
    for (const std::string& named : kdeFirst ? std::vector{kde, gtk} : std::vector{gtk, kde})
        if (!named.empty()) return named;
    return isInstalled(kGtkDefault) ? kGtkDefault : kLastResort;
}

}  // namespace lumo
