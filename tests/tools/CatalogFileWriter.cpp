// Writes the catalog files and the preferences over and over, as a busy Lumo
// would, until it is killed: the crash test kills it at random moments and then
// checks what it left. Generation g of each file is recognisable (see
// CatalogFileGenerations.h), so the test can tell an old or new file from a torn one.
//   catalog_file_writer USER_FOLDER LOCAL_FOLDER PREFERENCES_FILE FIRST_GENERATION

#include <cstdlib>
#include <memory>
#include <string>

#include "catalog/CatalogResources.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeBundleInfo.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeWorkspace.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
#include "tools/CatalogFileGenerations.h"

using namespace lumo;

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    ManualRunLoop loop;
    RunLoop::setMain(&loop);
    Preferences prefs(argv[3]);
    Preferences::setStandard(&prefs);
    LMAppManager::registerDefaults(prefs);
    setResourceFolder(LUMO_SOURCE_DIR "/resources");
    LogCapture quiet;
    testing::FakeWorkspace workspace;
    testing::FakeBundleInfo bundleInfo;
    testing::FakeFileSystem fileSystem;
    auto services = std::make_shared<AppServices>();
    services->workspace = &workspace;
    services->bundleInfo = &bundleInfo;
    services->fileSystem = &fileSystem;
    LMAppManager catalog(services, CatalogFolders{argv[1], argv[2]}, prefs);
    catalog.readUserAppsFromDisk();  // go on from the favourites the last writer left
    catalog.readExcludedApps1DFromDisk();

    for (long long g = std::atoll(argv[4]);; ++g) {
        catalog.setAllApps({catalog.appsFromPaths(testing::allApplicationsOfGeneration(g))});
        catalog.writeAppArrays(catalog.allApps(), kAllApplicationsFile, kUserDomain);
        // Real edits of the favourites, each written as the pair of files.
        const LMAppRef app = catalog.appForPath(testing::favouriteOfGeneration(g));
        if (g % 5 == 4 && !catalog.userApps1D().empty())
            catalog.removeAppsFromUserApps({catalog.userApps1D().front()});
        else if (g % 3 == 0)
            catalog.moveApp(app, AppGroup::FavoritesFlat, 0, g % 4);
        else
            catalog.moveApp(app, AppGroup::Favorites, g % 4, 0);
        if (g % 2) catalog.excludeApp(app);
        else catalog.includeApp(catalog.appForPath(testing::favouriteOfGeneration(g - 1)));
        for (const auto& [key, value] : testing::preferencesOfGeneration(g)) prefs.setObject(key, value);
        prefs.synchronize();
    }
}
