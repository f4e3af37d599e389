// One of the catalog files (the first byte chooses which) holds any content:
// the catalog reads every file, builds its lists, and edits the favourites,
// after which the two favourites files must agree.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "FuzzInput.h"
#include "catalog/CatalogResources.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeBundleInfo.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"
#include "fakes/FakeWorkspace.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
#include "support/PropertyList.h"

using namespace lumo;

namespace {

// Holds what stays the same between inputs. The constructor body runs once the members exist, so
// the addresses it hands to the run loop, the preferences and the services are those of built
// objects. The services keep plain pointers to the fakes, which must therefore live as long as
// they are used.
struct World {
    World() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        setResourceFolder(LUMO_SOURCE_DIR "/resources");
        services = std::make_shared<AppServices>();
        services->workspace = &workspace;
        services->bundleInfo = &bundleInfo;
        services->fileSystem = &fileSystem;
        services->iconProvider = &icons;
    }
    ManualRunLoop loop;
    Preferences prefs;
    testing::FakeWorkspace workspace;
    testing::FakeBundleInfo bundleInfo;
    testing::FakeFileSystem fileSystem;
    testing::FakeIconProvider icons;
    std::shared_ptr<AppServices> services;
};

// Flattens one level of nesting, so a list of bunches and a flat list can be compared. The set
// drops order and duplicates, and a value that is not an array gives an empty set.
std::set<std::string> pathsOf(const Value& list) {
    std::set<std::string> out;
    if (!list.isArray()) return out;
    for (const Value& item : list.asArray()) {
        if (item.isString()) out.insert(item.asString());
        if (item.isArray())
            for (const Value& inner : item.asArray())
                if (inner.isString()) out.insert(inner.asString());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    static LogCapture quiet;
    quiet.clear();
    fuzz::FuzzInput in(data, size);
    const CatalogFolders folders{fuzz::scratchFolder() + "/user", fuzz::scratchFolder() + "/local"};
    // The scratch folder lasts for the whole process, so both trees are emptied first; otherwise
    // files left by an earlier input would affect this one.
    std::filesystem::remove_all(folders.user);
    std::filesystem::remove_all(folders.local);
    std::filesystem::create_directories(folders.user);
    std::filesystem::create_directories(folders.local);
    const char* names[] = {kAllApplicationsFile, kExcludedApplicationsFile, kUserApplicationsFile,
                           kUserApplications1DFile, kExcludedApplicationsFile};
    // A byte of 7 gives 2, the user applications file. Choices 1 and 4 share a file name, but 4
    // puts it in the local folder.
    const unsigned choice = in.byte() % 5;
    const std::string folder = choice == 4 ? folders.local : folders.user;
    writeFileAtomically(folder + "/" + names[choice], in.rest());

    LMAppManager catalog(world.services, folders, world.prefs);
    catalog.readAllAppsFromDisk();
    catalog.readExcludedApps1DFromDisk();
    catalog.readUserAppsFromDisk();
    catalog.rebuildDependentApps();
    catalog.moveApp(catalog.appForPath("/fuzz/New.app"), AppGroup::Favorites, 0, 0);
    // front() needs a non-empty list, so the removal is skipped when there are no favourites.
    if (!catalog.userApps1D().empty())
        catalog.removeAppsFromUserApps({catalog.userApps1D().front()});
    // Both lists are read back from disk, so the comparison covers what was stored and not what
    // the catalog holds in memory.
    const Value bunches = readPropertyListFile(folders.user + "/" + kUserApplicationsFile).value;
    const Value flat = readPropertyListFile(folders.user + "/" + kUserApplications1DFile).value;
    if (pathsOf(bunches) != pathsOf(flat)) std::abort();  // the pair must agree
    return 0;
}
