#pragma once
// Which applications can open a document, from its content type. The type is
// sniffed from the file's contents (a name alone often says nothing); a URL
// that is not a file stands for the handler type of its scheme.
//
//   can accept = every application GIO lists for the type or a supertype,
//                or whose entry declares one of them;
//   prefers    = the applications GIO recommends for the type itself.
// A document that is only known to be bytes (application/octet-stream) is
// opened by nothing: every type is a kind of octet-stream, so matching on it
// would offer every application that takes any file at all.

#include <optional>
#include <string>
#include <vector>

namespace lumo {

class ContentTypeQueries {
public:
    // The content type of a file path or URL; empty when it cannot be known.
    static std::string contentTypeOf(const std::string& url);

    static std::vector<std::string> applicationsForURL(const std::string& url);
    static std::vector<std::string> applicationsPreferringURL(const std::string& url);
    static bool canApplicationOpen(const std::string& entryPath, const std::string& url);

    // The entry file of the application with desktop file id `identifier`
    // ("org.example.App" or "org.example.App.desktop").
    static std::optional<std::string> applicationPathForIdentifier(const std::string& identifier);
};

}  // namespace lumo
