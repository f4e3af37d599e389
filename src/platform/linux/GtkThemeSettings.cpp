/*
 * Reads a GTK settings.ini with GLib's key file parser and calls the appearance dark when either
 * the preference flag or the theme's name says so.
 */
#include "platform/linux/GtkThemeSettings.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace lumo {

bool isDarkThemeName(const std::string& themeName) {
    std::string lower = themeName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string mark = "-dark";
    std::size_t at = lower.rfind(mark);
    if (at == std::string::npos) return false;
    const std::size_t after = at + mark.size();
    // "Arc-Darker" has an "e" after the mark and is not dark; "Mint-Y-Dark-Aqua" has a "-" there
    // and is.
    return after == lower.size() || lower[after] == '-';
}

bool gtkSettingsPreferDark(const std::string& path) {
    GKeyFile* file = g_key_file_new();
    bool dark = false;
    if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
        GError* error = nullptr;
        // A missing or malformed key yields false and sets `error`, so the theme name still
        // decides.
        const bool prefer = g_key_file_get_boolean(file, "Settings", "gtk-application-prefer-dark-theme", &error);
        if (error) g_error_free(error);
        gchar* theme = g_key_file_get_string(file, "Settings", "gtk-theme-name", nullptr);
        dark = prefer || (theme && isDarkThemeName(theme));
        g_free(theme);
    }
    g_key_file_free(file);
    return dark;
}

}  // namespace lumo
