#include "support/AppRemoverDefault.h"

#include <filesystem>

#include "support/XdgPaths.h"

namespace lumo {

namespace {
// The software centres that show an installed application and can remove it, in the
// order they are preferred.
const AppRemover kSoftwareCentres[] = {
    {"org.gnome.Software.desktop", "Software"},
    {"org.kde.discover.desktop", "Discover"},
};
}  // namespace

AppRemover defaultAppRemover(const std::vector<std::string>& applicationFolders) {
    for (const AppRemover& centre : kSoftwareCentres) {
        for (const std::string& folder : applicationFolders) {
            std::error_code error;
            if (std::filesystem::is_regular_file(std::filesystem::path(folder) / centre.identifier, error)) return centre;
        }
    }
    return {};
}

AppRemover defaultAppRemover() { return defaultAppRemover(xdg::applicationFolders()); }

}  // namespace lumo
