#include "catalog/CatalogResources.h"

#include <cstdlib>
#include <mutex>

namespace lumo {

namespace {
std::mutex gFolderMutex;
bool gFolderSet = false;
std::string gFolder;
}  // namespace

std::string resourceFolder() {
    std::lock_guard lock(gFolderMutex);
    if (gFolderSet) return gFolder;
    const char* env = std::getenv("LUMO_RESOURCE_DIR");
    return env ? std::string(env) : std::string();
}

void setResourceFolder(const std::string& folder) {
    std::lock_guard lock(gFolderMutex);
    gFolder = folder;
    gFolderSet = true;
}

std::string pathForResource(const std::string& name, const std::string& type) {
    std::string folder = resourceFolder();
    if (folder.empty()) return {};
    return folder + "/" + name + (type.empty() ? "" : "." + type);
}

}  // namespace lumo
