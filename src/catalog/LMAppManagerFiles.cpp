// The four catalog files: what the last scan found, the user's exclusions and
// the favourites in their two orders, as XML property lists of paths.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "catalog/AppPathSet.h"
#include "catalog/FavoritesPair.h"
#include "catalog/LMAppManager.h"
#include "catalog/StandardPath.h"
#include "platform/FileSystem.h"
#include "support/AtomicFile.h"
#include "support/BrokenFile.h"
#include "support/Log.h"
#include "support/PrivateFolder.h"
#include "support/PropertyList.h"

namespace lumo {

namespace {
Value pathArray(const AppList& apps) {
    ValueArray paths;
    paths.reserve(apps.size());
    for (const LMAppRef& app : apps)
        if (app) paths.emplace_back(app->path());
    return Value(std::move(paths));
}

// The usable paths of a file's array: strings that are not empty. Anything else
// in a damaged or hand-edited file is passed over.
PathList pathsIn(const Value& array) {
    PathList paths;
    for (const Value& item : array.asArray())
        if (item.isString() && !item.asString().empty()) paths.push_back(item.asString());
    return paths;
}

bool isArrayOfArrays(const std::optional<ValueArray>& content) {
    return content && !content->empty() && content->front().isArray();
}

std::size_t sharedTrailingComponents(const std::string& a, const std::string& b) {
    std::size_t count = 0;
    std::string left = a, right = b;
    while (!left.empty() && !right.empty()) {
        std::string l = lastPathComponent(left), r = lastPathComponent(right);
        if (l != r || l == "/") break;
        ++count;
        left = left.substr(0, left.size() - l.size());
        right = right.substr(0, right.size() - r.size());
        while (!left.empty() && left.back() == '/') left.pop_back();
        while (!right.empty() && right.back() == '/') right.pop_back();
    }
    return count;
}
}  // namespace

std::string LMAppManager::userApplicationSupportFolder() const {
    if (!_folders.user.empty()) return _folders.user;
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    return appendingPathComponent(ec ? "/tmp" : temp.string(), "Lumo");
}

std::string LMAppManager::localApplicationSupportFolder() const { return _folders.local; }

std::string LMAppManager::folderForDomain(int domain) const {
    return domain == kLocalDomain ? localApplicationSupportFolder() : userApplicationSupportFolder();
}

bool LMAppManager::writeContent(const Value& content, const std::string& fileName, int domain) const {
    const std::string folder = folderForDomain(domain);
    if (folder.empty()) return false;
    // Parents too: a new account may have no ~/.local/share yet.
    std::string problem = makePrivateFolder(folder);
    // The rename of an atomic write replaces the old file in one step, so a failed
    // write keeps the previous list on disk instead of leaving none.
    const std::string path = appendingPathComponent(folder, fileName);
    if (problem.empty() && !writePropertyListFile(path, content)) problem = path + ": " + std::strerror(errno);
    noteWriteOutcome(problem);
    return problem.empty();
}

void LMAppManager::noteWriteOutcome(const std::string& problem) const {
    if (!problem.empty() && !_catalogWriteFailing)
        logFormat("Lumo cannot save its catalog (%s); it keeps the lists and tries again at the next change.",
                  problem.c_str());
    _catalogWriteFailing = !problem.empty();
}

bool LMAppManager::writeAppArrays(const AppList& apps, const std::string& fileName, int domain) const {
    return writeContent(pathArray(apps), fileName, domain);
}

bool LMAppManager::writeAppArrays(const AppColumns& apps, const std::string& fileName, int domain) const {
    ValueArray columns;
    columns.reserve(apps.size());
    for (const AppList& column : apps) columns.push_back(pathArray(column));
    return writeContent(Value(std::move(columns)), fileName, domain);
}

std::optional<ValueArray> LMAppManager::readPathArraysFromAppSupportFileNamed(const std::string& fileName,
                                                                              int domain) const {
    const std::string folder = folderForDomain(domain);
    if (folder.empty()) return std::nullopt;
    const std::string path = appendingPathComponent(folder, fileName);
    PlistReadResult read = readPropertyListFile(path);
    if (read.ok() && read.value.isArray()) return read.value.asArray();
    if (read.status != PlistReadStatus::Missing) setAsideBrokenFile(path);
    return std::nullopt;
}

void LMAppManager::setAsideBrokenFile(const std::string& path) const {
    // Every catalog file holds an array: anything else is damage, kept for the user
    // to look at while Lumo goes on without it (the next write makes a new one).
    if (std::optional<std::string> movedTo = moveBrokenFileAside(path)) {
        logFormat("The catalog file %s could not be read; going on without it. It was kept as %s.", path.c_str(),
                  movedTo->c_str());
    } else if (_reportedBrokenFiles.insert(path).second) {
        logFormat("The catalog file %s could not be read and could not be moved aside; going on without it.",
                  path.c_str());
    }
}

void LMAppManager::removeLeftoverTemporaryFiles() const {
    const std::string folder = userApplicationSupportFolder();
    for (const char* name : {kAllApplicationsFile, kExcludedApplicationsFile, kUserApplicationsFile,
                             kUserApplications1DFile})
        lumo::removeLeftoverTemporaryFiles(appendingPathComponent(folder, name));
}

std::optional<PathColumns> LMAppManager::readStoredCatalogPaths() {
    std::optional<ValueArray> content = readPathArraysFromAppSupportFileNamed(kAllApplicationsFile, kUserDomain);
    if (!isArrayOfArrays(content)) return std::nullopt;
    PathColumns paths;
    PathList every;
    for (const Value& column : *content) {
        paths.push_back(pathsIn(column));
        every.insert(every.end(), paths.back().begin(), paths.back().end());
    }
    // Sorted by name next, and drawn with their icons: the entries are read meanwhile.
    if (_services->fileSystem) _services->fileSystem->readAhead(every);
    return paths;
}

void LMAppManager::startReadingStoredCatalog() {
    // Only this thread writes the file, and only after the first rescan: what is read
    // here is what that rescan would read.
    if (_allApps.empty() && !_storedCatalogRead) _storedCatalogRead = readStoredCatalogPaths();
}

void LMAppManager::readAllAppsFromDisk() {
    std::optional<PathColumns> paths = std::exchange(_storedCatalogRead, std::nullopt);
    if (!paths) paths = readStoredCatalogPaths();
    if (!paths) return;
    AppColumns columns;
    for (const PathList& column : *paths) {
        AppList apps = appsFromPaths(column);
        if (!apps.empty()) columns.push_back(std::move(apps));
    }
    if (columns.empty()) return;
    setAllApps(std::move(columns));
}

void LMAppManager::readExcludedApps1DFromDisk() {
    std::set<std::string> paths;
    for (int domain : {kUserDomain, kLocalDomain}) {
        std::optional<ValueArray> content = readPathArraysFromAppSupportFileNamed(kExcludedApplicationsFile, domain);
        if (!content) continue;
        for (const std::string& path : pathsIn(Value(*content))) paths.insert(standardizedPath(path));
    }
    if (paths.empty()) return;
    _excludedApps1D = appsFromPaths(PathList(paths.begin(), paths.end()));
    sortArray(_excludedApps1D);
    announce({kExcludedApps1DKey});
}

void LMAppManager::readUserAppsFromDisk() {
    std::optional<ValueArray> bunches = readPathArraysFromAppSupportFileNamed(kUserApplicationsFile, kUserDomain);
    std::optional<ValueArray> flat = readPathArraysFromAppSupportFileNamed(kUserApplications1DFile, kUserDomain);
    if (!bunches && !flat) return;
    const AppList flatApps = flat ? appsFromPaths(pathsIn(Value(*flat))) : AppList();
    bool mended = false;
    if (bunches && (bunches->empty() || isArrayOfArrays(bunches))) {
        AppColumns read;
        for (const Value& bunch : *bunches) {
            AppList apps = appsFromPaths(pathsIn(bunch));
            if (!apps.empty()) read.push_back(std::move(apps));  // an empty bunch is never kept
        }
        _userApps = std::move(read);
    } else if (!flatApps.empty()) {
        // The bunches are lost or unusable and the flat file survived: each favourite
        // gets a bunch of its own, as one added in the flat view does.
        _userApps = bunchesFromFlatFavorites(flatApps);
        mended = true;
    }
    _userApps1D = flatApps;
    if (reconcileFlatFavorites(_userApps, _userApps1D) && flat) mended = true;
    if (!flat && !_userApps1D.empty()) mended = true;
    announce({kUserAppsKey, kUserApps1DKey});
    if (!mended) return;
    logFormat("The favourites files in %s did not agree; they were mended from the bunches.",
              userApplicationSupportFolder().c_str());
    writeUserApps();
}

LMAppRef LMAppManager::bestMatchForApp(const LMAppRef& app, const AppList& list) {
    if (!app || list.empty()) return nullptr;
    const std::string wanted = app->baseName();
    AppList candidates;
    for (const LMAppRef& candidate : list)
        if (candidate && candidate->baseName() == wanted) candidates.push_back(candidate);
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front();
    LMAppRef best;
    std::size_t bestCount = 0;
    for (const LMAppRef& candidate : candidates) {
        std::size_t count = sharedTrailingComponents(candidate->path(), app->path());
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

LMAppRef LMAppManager::bestMatchForApp(const LMAppRef& app, const AppColumns& list) {
    AppList joined;
    for (const AppList& column : list) joined.insert(joined.end(), column.begin(), column.end());
    return bestMatchForApp(app, joined);
}

void LMAppManager::locateUserApps() {
    AppPathSet favourites(_userApps1D);
    for (const AppList& bunch : _userApps) favourites.addAll(bunch);
    AppList pool;
    for (const LMAppRef& app : _allApps1D)
        if (!favourites.contains(app)) pool.push_back(app);
    FileSystem* fs = _services->fileSystem;
    for (AppList& bunch : _userApps) {
        for (LMAppRef& favourite : bunch) {
            // A record whose icon was never loaded has not been checked yet: only a bundle
            // that is really gone is replaced.
            if (favourite->isPathValid() || (fs && fs->exists(favourite->path()))) continue;
            LMAppRef match = bestMatchForApp(favourite, pool);
            if (!match) continue;
            favourite = match;
            std::erase(pool, match);  // two lost favourites never take the same replacement
        }
    }
    rebuildUserApps1D();
    announce({kUserAppsKey, kUserApps1DKey});
    writeUserApps();
}

}  // namespace lumo
