/*
 * Reads desktop preferences from GSettings, with the settings portal and GTK's settings file as
 * further sources for the dark appearance. Each read goes through settingsWithKey, which yields
 * nothing where a schema or key is not installed, so other desktops get empty answers or the next
 * source. Change notices from the portal and from GSettings meet in one stored handler.
 */
#include "platform/linux/GnomeDesktopSettings.h"

#include "platform/linux/GtkThemeSettings.h"
#include "support/XdgPaths.h"

namespace lumo {

GnomeDesktopSettings::GnomeDesktopSettings(XdgApplicationFolders folders, const std::string& schemaFolder,
                                           GSettingsBackend* backend, GDBusConnection* bus)
    : _folders(std::move(folders)), _portal(bus), _backend(backend ? static_cast<GSettingsBackend*>(g_object_ref(backend)) : nullptr) {
    if (schemaFolder.empty()) {
        // The default source is borrowed, so it gets a reference of its own to match the unref in
        // the destructor. The source made from a folder is already owned, and has no parent to
        // fall back on.
        _source = g_settings_schema_source_get_default();
        if (_source) g_settings_schema_source_ref(_source);
    } else {
        _source = g_settings_schema_source_new_from_directory(schemaFolder.c_str(), nullptr, FALSE, nullptr);
    }
}

GnomeDesktopSettings::~GnomeDesktopSettings() {
    if (_interface) g_object_unref(_interface);
    if (_source) g_settings_schema_source_unref(_source);
    if (_backend) g_object_unref(_backend);
}

// GSettings aborts the process on an unknown schema or key, so both are looked up first. The
// caller owns the result and must unref it.
GSettings* GnomeDesktopSettings::settingsWithKey(const char* schemaId, const char* key) {
    if (!_source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(_source, schemaId, TRUE);
    if (!schema) return nullptr;
    GSettings* settings = g_settings_schema_has_key(schema, key) ? g_settings_new_full(schema, _backend, nullptr) : nullptr;
    g_settings_schema_unref(schema);
    return settings;
}

bool GnomeDesktopSettings::darkAppearance() {
    // An answer from the portal is final, light as well as dark. The sources below can only say
    // dark: any other value passes the question on, and the settings file decides last.
    if (auto portal = _portal.prefersDark()) return *portal;
    if (GSettings* settings = settingsWithKey("org.gnome.desktop.interface", "color-scheme")) {
        gchar* scheme = g_settings_get_string(settings, "color-scheme");
        const bool dark = scheme && std::string(scheme) == "prefer-dark";
        g_free(scheme);
        g_object_unref(settings);
        if (dark) return true;
    }
    if (GSettings* settings = settingsWithKey("org.gnome.desktop.interface", "gtk-theme")) {
        gchar* theme = g_settings_get_string(settings, "gtk-theme");
        const bool dark = theme && isDarkThemeName(theme);
        g_free(theme);
        g_object_unref(settings);
        if (dark) return true;
    }
    return gtkSettingsPreferDark(xdg::configHome() + "/gtk-3.0/settings.ini");
}

void GnomeDesktopSettings::setAppearanceChangedHandler(std::function<void()> handler) {
    _appearanceChanged = std::move(handler);
    // Looks the handler up at call time, so a later call to this method replaces it for both
    // sources. Both keep a pointer to this object, which must therefore stay where it is.
    _portal.setChangeHandler([this] {
        if (_appearanceChanged) _appearanceChanged();
    });
    // Connected once only; a second connection would report every change twice.
    if (!_interface) {
        _interface = settingsWithKey("org.gnome.desktop.interface", "gtk-theme");
        if (_interface) g_signal_connect(_interface, "changed", G_CALLBACK(&GnomeDesktopSettings::onInterfaceChanged), this);
    }
}

void GnomeDesktopSettings::onInterfaceChanged(GSettings*, const char* key, void* self) {
    auto* settings = static_cast<GnomeDesktopSettings*>(self);
    // The signal is connected for the whole schema, so changes to unrelated keys, such as the icon
    // theme, are dropped here.
    if (g_strcmp0(key, "gtk-theme") != 0 && g_strcmp0(key, "color-scheme") != 0) return;
    if (settings->_appearanceChanged) settings->_appearanceChanged();
}

std::vector<std::string> GnomeDesktopSettings::pinnedApplications() {
    std::vector<std::string> paths;
    GSettings* settings = settingsWithKey("org.gnome.shell", "favorite-apps");
    if (!settings) return paths;
    gchar** ids = g_settings_get_strv(settings, "favorite-apps");
    for (gchar** id = ids; id && *id; ++id) {
        // Keeps the order of the favorites and leaves out ids for which no entry file is found.
        if (auto path = _folders.pathForDesktopFileId(*id)) paths.push_back(*path);
    }
    g_strfreev(ids);
    g_object_unref(settings);
    return paths;
}

std::string GnomeDesktopSettings::iconThemeName() {
    GSettings* settings = settingsWithKey("org.gnome.desktop.interface", "icon-theme");
    if (!settings) return {};
    gchar* name = g_settings_get_string(settings, "icon-theme");
    std::string out = name ? name : "";
    g_free(name);
    g_object_unref(settings);
    return out;
}

}  // namespace lumo
