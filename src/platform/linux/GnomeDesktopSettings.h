#pragma once
// The desktop settings Lumo follows, as GNOME keeps them in GSettings: the
// favourite applications of GNOME Shell stand for the dock's pinned ones, and
// the interface's colour scheme for the dark appearance. A schema that is not
// installed (another desktop) gives none and false: g_settings_new would abort
// on it, so every schema is looked up first.

#include <gio/gio.h>

#include <string>

#include "platform/DesktopSettings.h"
#include "platform/linux/XdgApplicationFolders.h"

namespace lumo {

class GnomeDesktopSettings : public DesktopSettings {
public:
    // `schemaFolder`: compiled schemas to use instead of the system's (tests); `backend`:
    // where values are kept (null: the desktop's). The backend is referenced, not taken.
    explicit GnomeDesktopSettings(XdgApplicationFolders folders, const std::string& schemaFolder = {},
                                  GSettingsBackend* backend = nullptr);
    ~GnomeDesktopSettings() override;
    GnomeDesktopSettings(const GnomeDesktopSettings&) = delete;
    GnomeDesktopSettings& operator=(const GnomeDesktopSettings&) = delete;

    bool darkAppearance() override;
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

    XdgApplicationFolders _folders;
    GSettingsSchemaSource* _source = nullptr;
    GSettingsBackend* _backend = nullptr;
};

}  // namespace lumo
