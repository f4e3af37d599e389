#pragma once
// A grid fixture whose records can stand for applications installed on disk, as
// a scan leaves them (their path checked), so that launches go through.

#include "fakes/GridFixture.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"

namespace lumo::testing {

class InstalledAppsFixture : public GridFixture {
protected:
    InstalledAppsFixture() {
        services->fileSystem = &fileSystem;
        services->iconProvider = &icons;
    }
    // A record whose file exists and has been checked, as a scan leaves it.
    LMAppRef installed(const std::string& name) {
        const std::string path = folder.write("apps/" + name + ".desktop", "[Desktop Entry]\n");
        LMAppRef record = catalog->appForPath(path);
        record->setIconParameters(catalog->iconParametersFromPreferences());
        EXPECT_TRUE(loop.runUntil([&] { return record->loadedIcon() != LMApp::dotImage(); }));
        return record;
    }
    bool launchedOnce(const std::string& path) {
        if (!loop.runUntil([&] { return !workspace.launches().empty(); })) return false;
        const auto launches = workspace.launches();
        return launches.size() == 1 && launches[0].appPath == path;
    }
    FakeFileSystem fileSystem;
    FakeIconProvider icons;
};

}  // namespace lumo::testing
