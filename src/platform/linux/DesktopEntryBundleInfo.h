#pragma once
// What a desktop entry says about its application: the localised Name, the
// desktop file id as the identifier and the Icon. Entries carry no version of
// the application (their Version key is the version of the entry format), so
// the versions stay empty.

#include <memory>

#include "platform/BundleInfo.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/XdgApplicationFolders.h"

namespace lumo {

class DesktopEntryBundleInfo : public BundleInfo {
public:
    DesktopEntryBundleInfo(std::shared_ptr<DesktopEntryReader> reader, XdgApplicationFolders folders);

    std::optional<BundleDescription> describe(const std::string& path) override;
    std::optional<std::string> displayName(const std::string& path) override;

private:
    std::shared_ptr<DesktopEntryReader> _reader;
    XdgApplicationFolders _folders;
};

}  // namespace lumo
