#pragma once
// The desktop settings Lumo follows, as GNOME keeps them in GSettings: the
// favourite applications of GNOME Shell stand for the dock's pinned ones. The
// dark appearance is the desktop portal's colour scheme where a portal runs,
// else GNOME's colour scheme or GTK theme, else GTK's own settings file (a
// theme whose name ends in "-dark", or gtk-application-prefer-dark-theme).
// A schema that is not installed (another desktop) gives none and false:
// g_settings_new would abort on it, so every schema is looked up first.

#include <gio/gio.h>

#include <functional>
#include <string>

#include "platform/DesktopSettings.h"
#include "platform/linux/PortalColorScheme.h"
#include "platform/linux/XdgApplicationFolders.h"

namespace lumo {

class GnomeDesktopSettings : public DesktopSettings {
public:
    // `schemaFolder`: compiled schemas to use instead of the system's (tests); `backend`:
    // where values are kept (null: the desktop's). The backend is referenced, not taken.
    // `bus`: the session bus the portal is asked on (null: the user's; tests pass theirs).
    explicit GnomeDesktopSettings(XdgApplicationFolders folders, const std::string& schemaFolder = {},
                                  GSettingsBackend* backend = nullptr, GDBusConnection* bus = nullptr);
    ~GnomeDesktopSettings() override;
    GnomeDesktopSettings(const GnomeDesktopSettings&) = delete;
    GnomeDesktopSettings& operator=(const GnomeDesktopSettings&) = delete;

    bool darkAppearance() override;
    // Called on the main loop when the portal or GNOME's interface settings change.
    void setAppearanceChangedHandler(std::function<void()> handler);
    // GNOME has no such setting; the common half second.
    double springLoadingDelay() override { return 0.5; }
    // The entries of GNOME Shell's favourite applications, in their order; ids that no
    // applications folder holds are left out.
    std::vector<std::string> pinnedApplications() override;
    // The icon theme the user chose; empty when unknown.
    std::string iconThemeName();

private:
    // The settings of `schemaId` when it exists and has `key`; null otherwise.
    GSettings* settingsWithKey(const char* schemaId, const char* key);

    static void onInterfaceChanged(GSettings*, const char* key, void* self);

    XdgApplicationFolders _folders;
    PortalColorScheme _portal;
    GSettings* _interface = nullptr;  // watched for changes once a handler is set
    std::function<void()> _appearanceChanged;
    GSettingsSchemaSource* _source = nullptr;
    GSettingsBackend* _backend = nullptr;
};

}  // namespace lumo
