#include "platform/linux/AppStreamVersions.h"

#include <appstream.h>

#include <filesystem>
#include <memory>

#include "support/XdgPaths.h"

namespace lumo {

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

// The component of one metainfo file, or null when it cannot be read.
GObjectPtr<AsMetadata> parsed(const std::string& file) {
    GObjectPtr<AsMetadata> metadata(as_metadata_new());
    as_metadata_set_format_style(metadata.get(), AS_FORMAT_STYLE_METAINFO);
    GObjectPtr<GFile> handle(g_file_new_for_path(file.c_str()));
    GError* error = nullptr;
    if (!as_metadata_parse_file(metadata.get(), handle.get(), AS_FORMAT_KIND_XML, &error)) {
        g_clear_error(&error);
        return nullptr;
    }
    if (!as_metadata_get_component(metadata.get())) return nullptr;
    return metadata;
}

std::string stemOf(const std::string& desktopId) {
    const std::string suffix = ".desktop";
    if (desktopId.size() > suffix.size() && desktopId.compare(desktopId.size() - suffix.size(), suffix.size(), suffix) == 0)
        return desktopId.substr(0, desktopId.size() - suffix.size());
    return desktopId;
}

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

AppStreamVersions::AppStreamVersions(XdgApplicationFolders folders, std::vector<std::string> dataFolders)
    : _folders(std::move(folders)), _dataFolders(std::move(dataFolders)) {
    if (_dataFolders.empty()) {
        _dataFolders.push_back(xdg::dataHome());
        for (const std::string& folder : xdg::dataDirs()) _dataFolders.push_back(folder);
    }
}

std::string AppStreamVersions::newestReleaseIn(const std::string& metainfoFile) {
    GObjectPtr<AsMetadata> metadata = parsed(metainfoFile);
    if (!metadata) return {};
    GPtrArray* releases = as_component_get_releases(as_metadata_get_component(metadata.get()));
    std::string newest;
    for (guint i = 0; releases && i < releases->len; ++i) {
        const gchar* version = as_release_get_version(AS_RELEASE(g_ptr_array_index(releases, i)));
        if (version && *version && (newest.empty() || as_vercmp_simple(version, newest.c_str()) > 0)) newest = version;
    }
    return newest;
}

bool AppStreamVersions::launches(const std::string& metainfoFile, const std::string& desktopId) {
    GObjectPtr<AsMetadata> metadata = parsed(metainfoFile);
    if (!metadata) return false;
    AsLaunchable* launchable =
        as_component_get_launchable(as_metadata_get_component(metadata.get()), AS_LAUNCHABLE_KIND_DESKTOP_ID);
    GPtrArray* entries = launchable ? as_launchable_get_entries(launchable) : nullptr;
    for (guint i = 0; entries && i < entries->len; ++i)
        if (desktopId == static_cast<const char*>(g_ptr_array_index(entries, i))) return true;
    return false;
}

std::string AppStreamVersions::metainfoFor(const std::string& desktopId) const {
    const std::string stem = stemOf(desktopId);
    // Files are named after the component, which is usually the entry's own name.
    for (const std::string& folder : _dataFolders) {
        for (const std::string& candidate : {folder + "/metainfo/" + stem + ".metainfo.xml",
                                             folder + "/metainfo/" + desktopId + ".metainfo.xml",
                                             folder + "/appdata/" + stem + ".appdata.xml"})
            if (isFile(candidate)) return candidate;
    }
    // Else the component that names the entry as what it launches.
    for (const std::string& folder : _dataFolders) {
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(folder + "/metainfo", error)) {
            const std::string file = item.path().string();
            if (item.path().extension() == ".xml" && launches(file, desktopId)) return file;
        }
    }
    return {};
}

AppVersions AppStreamVersions::versionsOf(const std::string& path) {
    auto known = _known.find(path);
    if (known != _known.end()) return known->second;
    AppVersions versions;
    const std::string metainfo = metainfoFor(_folders.identifierForEntry(path));
    // AppStream keeps one version per release: it is the version a user reads.
    if (!metainfo.empty()) versions.shortVersion = newestReleaseIn(metainfo);
    _known[path] = versions;
    return versions;
}

}  // namespace lumo
