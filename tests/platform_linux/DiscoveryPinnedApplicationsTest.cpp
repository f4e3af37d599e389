// GNOME Shell's favourite applications as the pinned applications, read through
// schemas compiled into a temporary folder and a memory backend.

#include <gtest/gtest.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>

#include "DesktopEntryTestFixture.h"
#include "platform/linux/GnomeDesktopSettings.h"

namespace lumo {
namespace {

using testing::XdgTree;

// Favourites are written through GSettings into a memory backend and read back through
// GnomeDesktopSettings, which is given the same backend and schema folder, so the user's own
// settings are neither read nor changed. A test first compiles its schemas, then writes entries
// and favourites, and only then builds the settings object. The fixture owns one reference to the
// backend and gives it up at the end.
class DiscoveryPinnedApplicationsTest : public ::testing::Test {
protected:
    DiscoveryPinnedApplicationsTest() : backend(g_memory_settings_backend_new()) {}
    ~DiscoveryPinnedApplicationsTest() override { g_object_unref(backend); }

    // Compiles the schemas given; answers the folder.
    std::string compileSchemas(const std::string& folder, const std::string& xml) {
        // glib-compile-schemas takes only files ending in .gschema.xml, and the tool must be on
        // the path for these tests to run.
        tree.write(folder + "/lumo-test.gschema.xml", xml);
        const std::string command = "glib-compile-schemas " + tree.path(folder);
        EXPECT_EQ(std::system(command.c_str()), 0);
        return tree.path(folder);
    }
    void setFavourites(const std::string& schemaFolder, const std::vector<const char*>& ids) {
        // No parent source is given, so the lookup sees this folder's schemas alone and not those
        // installed on the machine.
        GSettingsSchemaSource* source =
            g_settings_schema_source_new_from_directory(schemaFolder.c_str(), nullptr, FALSE, nullptr);
        ASSERT_TRUE(source);
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.shell", FALSE);
        ASSERT_TRUE(schema);
        GSettings* settings = g_settings_new_full(schema, backend, nullptr);
        std::vector<const char*> list = ids;
        // GSettings reads the list up to a null pointer, so one is added to a copy of the ids.
        list.push_back(nullptr);
        g_settings_set_strv(settings, "favorite-apps", list.data());
        g_object_unref(settings);
        g_settings_schema_unref(schema);
        g_settings_schema_source_unref(source);
    }

    XdgTree tree;
    GSettingsBackend* backend;
};

TEST_F(DiscoveryPinnedApplicationsTest, FavouritesBecomeEntryPaths) {
    const std::string schemas = compileSchemas("schemas",
        "<schemalist>"
        "<schema id='org.gnome.shell' path='/org/gnome/shell/'>"
        "<key name='favorite-apps' type='as'><default>[]</default></key></schema>"
        "<schema id='org.gnome.desktop.interface' path='/org/gnome/desktop/interface/'>"
        "<key name='color-scheme' type='s'><default>'prefer-dark'</default></key>"
        "<key name='icon-theme' type='s'><default>'Mine'</default></key></schema>"
        "</schemalist>");
    const std::string files = tree.writeEntry("sys1/applications/org.example.Files.desktop", "Files");
    const std::string user = tree.writeEntry("home/.local/share/applications/term.desktop", "Mine");
    tree.writeEntry("sys2/applications/term.desktop", "System");
    const std::string nested = tree.writeEntry("sys2/applications/kde/edit.desktop", "Edit");
    setFavourites(schemas, {"term.desktop", "gone.desktop", "kde-edit.desktop", "org.example.Files.desktop"});

    GnomeDesktopSettings settings(XdgApplicationFolders(), schemas, backend);
    // The order is that of the favourites. The user's term.desktop wins over the system's,
    // gone.desktop is left out, and the dash in kde-edit.desktop stands for the subfolder kde.
    EXPECT_EQ(settings.pinnedApplications(), (std::vector<std::string>{user, nested, files}));
    // Nothing was written for these two keys; the values are the defaults in the schema above.
    EXPECT_TRUE(settings.darkAppearance());
    EXPECT_EQ(settings.iconThemeName(), "Mine");
    EXPECT_DOUBLE_EQ(settings.springLoadingDelay(), 0.5);
}

TEST_F(DiscoveryPinnedApplicationsTest, NoShellSchemaMeansNone) {
    const std::string schemas = compileSchemas("other",
        "<schemalist><schema id='org.example.other' path='/org/example/other/'>"
        "<key name='x' type='b'><default>false</default></key></schema></schemalist>");
    // GSettings ends the whole process when asked for a schema that is not installed, so the
    // schemas have to be looked up first for this to give plain defaults.
    GnomeDesktopSettings settings(XdgApplicationFolders(), schemas, backend);
    EXPECT_TRUE(settings.pinnedApplications().empty());
    EXPECT_FALSE(settings.darkAppearance());
    EXPECT_EQ(settings.iconThemeName(), "");

    // Here there is no folder at all, so even the schema source cannot be opened.
    GnomeDesktopSettings missingFolder(XdgApplicationFolders(), tree.path("no-schemas"), backend);
    EXPECT_TRUE(missingFolder.pinnedApplications().empty());
}

}  // namespace
}  // namespace lumo
