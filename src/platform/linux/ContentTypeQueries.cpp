/*
 * Answers which desktop entries fit a document by first reducing it to a content type and then
 * asking GIO about that type. queryableType stands before the application queries and turns both
 * an unknown type and plain bytes into an empty string, which they answer with "none". Results are
 * paths of entry files, copied out of GIO's objects before those are released.
 */
#include "platform/linux/ContentTypeQueries.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>

#include "platform/linux/DesktopEntryName.h"

namespace lumo {

namespace {

constexpr const char* kBytesType = "application/octet-stream";

bool isURL(const std::string& text) {
    // A leading slash settles it as a path; other text needs a scheme, so "notes.txt" is taken as
    // a relative path.
    return !text.empty() && text[0] != '/' && g_uri_peek_scheme(text.c_str()) != nullptr;
}

// Schemes compare without regard to case; GIO's handler types are lower case.
std::string schemeOf(const std::string& url) {
    // The peeked scheme comes back in lower case and is not ours to free: "MAILTO:someone" gives
    // "mailto".
    const char* scheme = g_uri_peek_scheme(url.c_str());
    return scheme ? scheme : "";
}

std::string sniffedTypeOf(GFile* file) {
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    if (!info) return {};
    // The string belongs to `info`, so it is copied before the object is released.
    const char* type = g_file_info_get_content_type(info);
    std::string result = type ? type : "";
    g_object_unref(info);
    return result;
}

// Applications GIO lists for a type that documents can usefully have.
std::string queryableType(const std::string& url) {
    std::string type = ContentTypeQueries::contentTypeOf(url);
    return type == kBytesType ? std::string() : type;
}

std::vector<std::string> entryPaths(GList* infos) {
    // Takes over the list and the references in it, and frees both below. A null list is GLib's
    // empty list and gives no paths.
    std::vector<std::string> paths;
    for (GList* item = infos; item; item = item->next) {
        if (!G_IS_DESKTOP_APP_INFO(item->data)) continue;
        const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(item->data));
        if (file) paths.emplace_back(file);
    }
    g_list_free_full(infos, g_object_unref);
    return paths;
}

std::string realPathOf(const std::string& path) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(path, ec);
    // A path that cannot be resolved stands for itself, so missing files still compare by their
    // text.
    return ec ? path : canonical.string();
}

bool sameEntry(const std::string& a, const std::string& b) {
    // Equal text spares the file system calls. Otherwise links are followed, so an entry and a
    // symbolic link to it count as the same.
    return a == b || realPathOf(a) == realPathOf(b);
}

// The entry's own MimeType list, for entries GIO's caches do not cover (an
// entry outside the XDG folders).
bool declaresTypeOrSupertype(const std::string& entryPath, const std::string& type) {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryPath.c_str());
    if (!info) return false;
    bool found = false;
    const char* const* declared = g_app_info_get_supported_types(G_APP_INFO(info));
    for (; declared && *declared && !found; ++declared) {
        // The document's type must be the declared one or a kind of it: an entry declaring
        // text/plain takes a text/x-python file, but not the other way round. Octet-stream is left
        // out because it would match every type.
        found = std::string(*declared) != kBytesType && g_content_type_is_a(type.c_str(), *declared);
    }
    g_object_unref(info);
    return found;
}

}  // namespace

std::string ContentTypeQueries::contentTypeOf(const std::string& url) {
    if (url.empty()) return {};
    // "mailto:someone" becomes "x-scheme-handler/mailto". A file: URL goes on to be sniffed like a
    // path.
    if (isURL(url) && schemeOf(url) != "file") return "x-scheme-handler/" + schemeOf(url);
    GFile* file = isURL(url) ? g_file_new_for_uri(url.c_str()) : g_file_new_for_path(url.c_str());
    std::string type = sniffedTypeOf(file);
    g_object_unref(file);
    return type;
}

std::vector<std::string> ContentTypeQueries::applicationsForURL(const std::string& url) {
    std::string type = queryableType(url);
    if (type.empty()) return {};
    return entryPaths(g_app_info_get_all_for_type(type.c_str()));
}

std::vector<std::string> ContentTypeQueries::applicationsPreferringURL(const std::string& url) {
    std::string type = queryableType(url);
    if (type.empty()) return {};
    return entryPaths(g_app_info_get_recommended_for_type(type.c_str()));
}

bool ContentTypeQueries::canApplicationOpen(const std::string& entryPath, const std::string& url) {
    std::string type = queryableType(url);
    if (type.empty() || entryPath.empty()) return false;
    // GIO's list is asked first; the entry file itself is read only when no listed entry matches.
    for (const auto& listed : entryPaths(g_app_info_get_all_for_type(type.c_str()))) {
        if (sameEntry(listed, entryPath)) return true;
    }
    return declaresTypeOrSupertype(entryPath, type);
}

std::optional<std::string> ContentTypeQueries::applicationPathForIdentifier(const std::string& identifier) {
    if (identifier.empty()) return std::nullopt;
    // Removing the suffix before adding it lets both spellings of an identifier give the same id,
    // never a doubled ".desktop".
    const std::string id = withoutDesktopSuffix(identifier) + ".desktop";
    GDesktopAppInfo* info = g_desktop_app_info_new(id.c_str());
    if (!info) return std::nullopt;
    const char* file = g_desktop_app_info_get_filename(info);
    std::optional<std::string> path = file ? std::optional<std::string>(file) : std::nullopt;
    g_object_unref(info);
    return path;
}

}  // namespace lumo
