/*
 * Turns resource names into file paths by probing the disk. One mutex guards both the folder that
 * was set and the list of made folders. pathForResource gets the first through resourceFolder and
 * copies the second, so the lock is not held while files are probed.
 */
#include "catalog/CatalogResources.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace lumo {

namespace {
std::mutex gFolderMutex;
// Kept apart from gFolder because an empty folder can be set on purpose: the environment is then
// no longer asked.
bool gFolderSet = false;
std::string gFolder;
std::vector<std::string> gMadeFolders;

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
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

void addMadeResourceFolder(const std::string& folder) {
    std::lock_guard lock(gFolderMutex);
    gMadeFolders.push_back(folder);
}

std::string pathForResource(const std::string& name, const std::string& type) {
    const std::string fileName = name + (type.empty() ? "" : "." + type);
    // Fetched before the lock below is taken: resourceFolder locks the same mutex, which is not
    // recursive.
    std::string folder = resourceFolder();
    std::string inFolder = folder.empty() ? std::string() : folder + "/" + fileName;
    if (!inFolder.empty() && fileExists(inFolder)) return inFolder;
    std::vector<std::string> made;
    {
        std::lock_guard lock(gFolderMutex);
        made = gMadeFolders;
    }
    for (const std::string& other : made)
        if (fileExists(other + "/" + fileName)) return other + "/" + fileName;
    return inFolder;
}

}  // namespace lumo
