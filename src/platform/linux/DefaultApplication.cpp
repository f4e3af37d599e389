#include "platform/linux/DefaultApplication.h"

#include <gio/gio.h>

#include <filesystem>

#include "platform/linux/LaunchDocuments.h"
#include "support/Log.h"

namespace lumo {

namespace {

std::string takeString(char* text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// "PDF document" as "PDF documents": the descriptions of shared-mime-info are singular nouns.
std::string typeNamePlural(const std::string& contentType) {
    std::string description = takeString(g_content_type_get_description(contentType.c_str()));
    return description.empty() ? "files of the type " + contentType : description + "s";
}

// The type of `document` as GIO sees it: sniffed for a file, the scheme's for an address.
std::string contentTypeOf(const std::string& document) {
    if (document.front() != '/') return "x-scheme-handler/" + takeString(g_uri_parse_scheme(document.c_str()));
    GFile* file = g_file_new_for_path(document.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
                                        nullptr, nullptr);
    g_object_unref(file);
    std::string type = info && g_file_info_get_content_type(info) ? g_file_info_get_content_type(info) : "";
    if (info) g_object_unref(info);
    return type;
}

// What the user reads when no application is set to open `document`.
std::string missingApplicationReason(const std::string& document) {
    const std::string type = contentTypeOf(document);
    const std::string scheme = "x-scheme-handler/";
    if (type.rfind(scheme, 0) == 0)
        return "No application is set to open “" + type.substr(scheme.size()) + "” addresses.";
    return "No application is set to open " + typeNamePlural(type) + ".";
}

}  // namespace

OpenResult openWithDefaultApplication(const std::string& document) {
    std::error_code error;
    const bool isPath = !document.empty() && document.front() == '/';
    if (isPath && !std::filesystem::exists(document, error))
        return OpenResult::failed("The file “" + document + "” does not exist.");
    if (!isPath && takeString(g_uri_parse_scheme(document.c_str())).empty())
        return OpenResult::failed("“" + document + "” is neither a file nor an address.");
    GError* launchError = nullptr;
    if (g_app_info_launch_default_for_uri(uriForDocument(document).c_str(), nullptr, &launchError))
        return OpenResult::opened();
    // GIO answers "not supported" where no application is set for the type.
    const bool noApplication = !launchError || g_error_matches(launchError, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
    OpenResult result = noApplication ? OpenResult::noApplication(missingApplicationReason(document))
                                      : OpenResult::failed(launchError->message);
    if (launchError) g_error_free(launchError);
    logFormat("Cannot open %s: %s", document.c_str(), result.reason.c_str());
    return result;
}

}  // namespace lumo
