#pragma once
// An application's version from its AppStream metainfo under the XDG data
// folders: the newest release of the component that the desktop entry launches.
// Read through libappstream, on demand, and kept per entry once read.

#include <map>
#include <string>
#include <vector>

#include "platform/ApplicationVersions.h"
#include "platform/linux/XdgApplicationFolders.h"

namespace lumo {

class AppStreamVersions : public ApplicationVersions {
public:
    // `dataFolders` are searched in order for "metainfo" (and the older "appdata") folders;
    // empty: $XDG_DATA_HOME, then $XDG_DATA_DIRS.
    explicit AppStreamVersions(XdgApplicationFolders folders, std::vector<std::string> dataFolders = {});

    AppVersions versionsOf(const std::string& path) override;

    // The newest release's version in one metainfo file; empty when it has none or is unreadable.
    static std::string newestReleaseIn(const std::string& metainfoFile);
    // Whether the metainfo file's component names `desktopId` as what it launches.
    static bool launches(const std::string& metainfoFile, const std::string& desktopId);

private:
    std::string metainfoFor(const std::string& desktopId) const;

    XdgApplicationFolders _folders;
    std::vector<std::string> _dataFolders;
    std::map<std::string, AppVersions> _known;
};

}  // namespace lumo
