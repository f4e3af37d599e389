/*
 * Turns the path of a desktop entry into the highest version its metainfo lists. versionsOf gets
 * the entry's identifier, metainfoFor looks for a file by name and then by content, and
 * newestReleaseIn compares the releases in it. The library is reached through one process-wide
 * table of function pointers, filled on first use, so the code that reads metadata goes through
 * parsed() first and gives an empty answer when that returns null. Answers are kept per entry
 * path, empty ones too.
 */
#include "platform/linux/AppStreamVersions.h"

#include <appstream.h>
#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "platform/linux/DesktopEntryName.h"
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

// libappstream brings some two dozen libraries with it (curl, TLS, XML, YAML...): linked
// into Lumo they cost every start-up time and memory, for a version that few showings ask
// for. It is opened the first time a version is read instead; without it there is none.
struct AppStreamLibrary {
    // decltype does not evaluate its operand, so these pointers take their exact signatures from
    // the header without leaving a symbol for the linker to resolve.
    decltype(&as_metadata_new) metadataNew = nullptr;
    decltype(&as_metadata_set_format_style) setFormatStyle = nullptr;
    decltype(&as_metadata_parse_file) parseFile = nullptr;
    decltype(&as_metadata_get_component) getComponent = nullptr;
    decltype(&as_component_get_releases) getReleases = nullptr;
    decltype(&as_release_get_version) releaseVersion = nullptr;
    decltype(&as_vercmp_simple) compareVersions = nullptr;
    decltype(&as_component_get_launchable) getLaunchable = nullptr;
    decltype(&as_launchable_get_entries) launchableEntries = nullptr;

    // open() returns either a full table or one of nulls, so testing a single pointer answers for
    // all of them.
    bool loaded() const { return launchableEntries != nullptr; }

    static const AppStreamLibrary& shared() {
        // A local static is initialised once, even when several threads arrive together. A failed
        // open is kept as well: the library is not looked for again in this process.
        static const AppStreamLibrary library = open();
        return library;
    }

private:
    static AppStreamLibrary open() {
        AppStreamLibrary l;
        void* handle = ::dlopen("libappstream.so.4", RTLD_LAZY | RTLD_LOCAL);
        if (!handle) return l;
        auto find = [handle](auto& slot, const char* name) {
            // `slot` is a reference to a pointer, and the cast needs the plain pointer type, hence
            // remove_reference_t.
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle, name));
            return slot != nullptr;
        };
        // The chain stops at the first name that is not found; the partly filled table is then
        // given up for an empty one, so no caller meets a mix of set and null pointers.
        bool all = find(l.metadataNew, "as_metadata_new") && find(l.setFormatStyle, "as_metadata_set_format_style") &&
                   find(l.parseFile, "as_metadata_parse_file") && find(l.getComponent, "as_metadata_get_component") &&
                   find(l.getReleases, "as_component_get_releases") &&
                   find(l.releaseVersion, "as_release_get_version") && find(l.compareVersions, "as_vercmp_simple") &&
                   find(l.getLaunchable, "as_component_get_launchable") &&
                   find(l.launchableEntries, "as_launchable_get_entries");
        // Kept open for the rest of the process: its types stay registered with GObject.
        return all ? l : AppStreamLibrary{};
    }
};

// The component of one metainfo file, or null when it cannot be read.
GObjectPtr<AsMetadata> parsed(const std::string& file) {
    const AppStreamLibrary& as = AppStreamLibrary::shared();
    if (!as.loaded()) return nullptr;
    GObjectPtr<AsMetadata> metadata(as.metadataNew());
    as.setFormatStyle(metadata.get(), AS_FORMAT_STYLE_METAINFO);
    GObjectPtr<GFile> handle(g_file_new_for_path(file.c_str()));
    GError* error = nullptr;
    if (!as.parseFile(metadata.get(), handle.get(), AS_FORMAT_KIND_XML, &error)) {
        g_clear_error(&error);
        return nullptr;
    }
    // Checked here so that callers can use the component without a test of their own. The
    // component belongs to the metadata object, so they must hold on to the returned pointer while
    // they use it.
    if (!as.getComponent(metadata.get())) return nullptr;
    return metadata;
}

bool isFile(const std::string& path) {
    // With an error code, a missing or unreachable path counts as "no file" instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

AppStreamVersions::AppStreamVersions(XdgApplicationFolders folders, std::vector<std::string> dataFolders)
    : _folders(std::move(folders)), _dataFolders(std::move(dataFolders)) {
    // Folders passed in replace the XDG ones; they are not added to them.
    if (_dataFolders.empty()) {
        _dataFolders.push_back(xdg::dataHome());
        for (const std::string& folder : xdg::dataDirs()) _dataFolders.push_back(folder);
    }
}

std::string AppStreamVersions::newestReleaseIn(const std::string& metainfoFile) {
    GObjectPtr<AsMetadata> metadata = parsed(metainfoFile);
    if (!metadata) return {};
    const AppStreamLibrary& as = AppStreamLibrary::shared();
    GPtrArray* releases = as.getReleases(as.getComponent(metadata.get()));
    std::string newest;
    for (guint i = 0; releases && i < releases->len; ++i) {
        const gchar* version = as.releaseVersion(static_cast<AsRelease*>(g_ptr_array_index(releases, i)));
        // The order of releases in the file does not matter. Version parts compare as numbers:
        // after "1.9", "1.10" takes its place, and a following "1.2" does not. Releases without a
        // version are passed over.
        if (version && *version && (newest.empty() || as.compareVersions(version, newest.c_str()) > 0)) newest = version;
    }
    return newest;
}

bool AppStreamVersions::launches(const std::string& metainfoFile, const std::string& desktopId) {
    GObjectPtr<AsMetadata> metadata = parsed(metainfoFile);
    if (!metadata) return false;
    const AppStreamLibrary& as = AppStreamLibrary::shared();
    AsLaunchable* launchable = as.getLaunchable(as.getComponent(metadata.get()), AS_LAUNCHABLE_KIND_DESKTOP_ID);
    // A component without a desktop-id launchable has no entries and so matches nothing. The
    // comparison is exact: "org.example.App" does not match a listed "org.example.App.desktop".
    GPtrArray* entries = launchable ? as.launchableEntries(launchable) : nullptr;
    for (guint i = 0; entries && i < entries->len; ++i)
        if (desktopId == static_cast<const char*>(g_ptr_array_index(entries, i))) return true;
    return false;
}

std::string AppStreamVersions::metainfoFor(const std::string& desktopId) const {
    const std::string stem = withoutDesktopSuffix(desktopId);
    // Files are named after the component, which is usually the entry's own name.
    for (const std::string& folder : _dataFolders) {
        // For "org.example.App.desktop" this tries metainfo/org.example.App.metainfo.xml,
        // metainfo/org.example.App.desktop.metainfo.xml and appdata/org.example.App.appdata.xml.
        // All three are tried in one folder before the next, so an earlier folder wins whichever
        // form its name has.
        for (const std::string& candidate : {folder + "/metainfo/" + stem + ".metainfo.xml",
                                             folder + "/metainfo/" + desktopId + ".metainfo.xml",
                                             folder + "/appdata/" + stem + ".appdata.xml"})
            if (isFile(candidate)) return candidate;
    }
    // Else the component that names the entry as what it launches.
    for (const std::string& folder : _dataFolders) {
        std::error_code error;
        // This parses one XML file after another until one matches, which is why the cheap look by
        // name goes first. A data folder without "metainfo" sets the error and gives an empty
        // range.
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
    // Stored even when no version was found, so that the costly search is not repeated. Nothing
    // removes an answer again: it holds for the life of this object.
    _known[path] = versions;
    return versions;
}

}  // namespace lumo
