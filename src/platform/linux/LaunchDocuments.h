#pragma once
// Turns the documents handed to a launch (file paths or URLs) into the URIs GIO
// expects. Files that do not exist are left out: GIO would pass them on
// silently and the application would open an empty or broken document.

#include <string>
#include <vector>

namespace lumo {

struct LaunchDocuments {
    std::vector<std::string> uris;     // what the application receives, in the given order
    std::vector<std::string> missing;  // documents left out because no such file exists
};

LaunchDocuments launchDocumentsFor(const std::vector<std::string>& documents);

// A file path or URL as a URI: "file://" for paths, the URL itself otherwise.
std::string uriForDocument(const std::string& document);

}  // namespace lumo
