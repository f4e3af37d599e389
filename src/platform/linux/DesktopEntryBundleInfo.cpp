/*
 * Answers questions about an application from its parsed desktop entry, taken through one shared
 * reader, so asking for both the name and the full description parses an unchanged file once.
 */
#include "platform/linux/DesktopEntryBundleInfo.h"

namespace lumo {

// A null reader is replaced by a new one, so the methods use it unchecked.
DesktopEntryBundleInfo::DesktopEntryBundleInfo(std::shared_ptr<DesktopEntryReader> reader,
                                               XdgApplicationFolders folders)
    : _reader(reader ? std::move(reader) : std::make_shared<DesktopEntryReader>()), _folders(std::move(folders)) {}

std::optional<BundleDescription> DesktopEntryBundleInfo::describe(const std::string& path) {
    std::shared_ptr<const DesktopEntry> entry = _reader->read(path);
    // An entry passed by can still carry a name, so the problem decides here, not an empty name.
    if (!entry->isApplication()) return std::nullopt;
    BundleDescription description;
    description.displayName = entry->name;
    description.identifier = _folders.identifierForEntry(path);
    description.iconReference = entry->iconReference;
    return description;
}

std::optional<std::string> DesktopEntryBundleInfo::displayName(const std::string& path) {
    // Without working out the desktop file id, which costs more than taking the name.
    std::shared_ptr<const DesktopEntry> entry = _reader->read(path);
    if (!entry->isApplication()) return std::nullopt;
    return entry->name;
}

}  // namespace lumo
