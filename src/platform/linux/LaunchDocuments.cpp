#include "platform/linux/LaunchDocuments.h"

#include <gio/gio.h>

namespace lumo {

namespace {

// A document is a URL when it starts with a scheme; anything else is a path
// (absolute, or relative to the working folder).
bool looksLikeURL(const std::string& document) {
    return !document.empty() && document[0] != '/' && g_uri_peek_scheme(document.c_str()) != nullptr;
}

GFile* fileForDocument(const std::string& document) {
    return looksLikeURL(document) ? g_file_new_for_uri(document.c_str()) : g_file_new_for_path(document.c_str());
}

bool isLocalFile(GFile* file) {
    return g_file_has_uri_scheme(file, "file");
}

}  // namespace

std::string uriForDocument(const std::string& document) {
    if (document.empty()) return {};
    GFile* file = fileForDocument(document);
    // Non-file URLs stay exactly as given (GIO would re-escape some of them).
    std::string uri = looksLikeURL(document) && !isLocalFile(file) ? document : std::string();
    if (uri.empty()) {
        char* text = g_file_get_uri(file);
        uri = text ? text : "";
        g_free(text);
    }
    g_object_unref(file);
    return uri;
}

LaunchDocuments launchDocumentsFor(const std::vector<std::string>& documents) {
    LaunchDocuments result;
    for (const auto& document : documents) {
        if (document.empty()) continue;
        GFile* file = fileForDocument(document);
        const bool local = isLocalFile(file);
        const bool present = !local || g_file_query_exists(file, nullptr);
        g_object_unref(file);
        if (present) result.uris.push_back(uriForDocument(document));
        else result.missing.push_back(document);
    }
    return result;
}

}  // namespace lumo
