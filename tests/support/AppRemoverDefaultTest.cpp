// The app remover Lumo starts with: the software centre the desktop has installed, or none.

#include <gtest/gtest.h>

#include "fakes/TempFolder.h"
#include "support/AppRemoverDefault.h"

namespace lumo {
namespace {

TEST(AppRemoverDefault, TheFirstInstalledSoftwareCentreOrNone) {
    struct Case {
        const char* what;
        std::vector<std::string> entries;  // "folder/file" under the temporary folder
        std::string identifier;
        std::string name;
    };
    // The order of the centres outranks the order of the folders: with both installed, GNOME
    // Software in the system folder beats Discover in the user's folder, though that folder is
    // passed first. The last case creates a directory with the entry's name, so the name existing
    // is not enough.
    const Case cases[] = {
        {"nothing installed", {"system/other.desktop"}, "", ""},
        {"GNOME Software", {"system/org.gnome.Software.desktop"}, "org.gnome.Software.desktop", "Software"},
        {"Discover in the user's folder", {"user/org.kde.discover.desktop"}, "org.kde.discover.desktop", "Discover"},
        {"both: GNOME Software first", {"user/org.kde.discover.desktop", "system/org.gnome.Software.desktop"},
         "org.gnome.Software.desktop", "Software"},
        {"a folder of the name is no entry", {"system/org.gnome.Software.desktop/x"}, "", ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so entries from an earlier one cannot be found.
        testing::TempFolder tmp;
        for (const std::string& entry : c.entries) tmp.write(entry, "[Desktop Entry]\n");
        // Most cases create just one of these two folders, so a missing one must count as empty.
        const AppRemover remover = defaultAppRemover({tmp.file("user"), tmp.file("system")});
        EXPECT_EQ(remover.identifier, c.identifier) << c.what;
        EXPECT_EQ(remover.name, c.name) << c.what;
    }
}

}  // namespace
}  // namespace lumo
