#pragma once
// A catalog on fakes and real temporary folders: the run loop is manual, the
// preferences live in memory, the catalog files go to a temporary user and
// machine-wide folder, and bundles are made as empty folders under apps/.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "catalog/CatalogResources.h"
#include "fakes/CatalogWorld.h"
#include "fakes/FakeBundleInfo.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"
#include "fakes/TempFolder.h"
#include "support/PropertyList.h"

namespace lumo::testing {

class CatalogFixture : public CatalogWorld {
protected:
    CatalogFixture() {
        setResourceFolder(std::string(LUMO_SOURCE_DIR) + "/resources");
        LMApp::forgetExcludedNameSubstrings();
        services->bundleInfo = &bundleInfo;
        services->fileSystem = &fileSystem;
        services->iconProvider = &icons;
        services->ownApplicationPath = "/opt/lumo/lumo.desktop";
        // The data folders exist, as on most desktops; the catalog makes its own "Lumo" inside.
        std::filesystem::create_directories(temp.file("user"));
        std::filesystem::create_directories(temp.file("local"));
    }

    // The catalog goes while the fakes of derived fixtures are still alive.
    void TearDown() override { dropCatalog(); }
    ~CatalogFixture() override { dropCatalog(); }

    LMAppManager& catalog() {
        if (!manager) manager = std::make_unique<LMAppManager>(services, folders(), prefs);
        return *manager;
    }
    CatalogFolders folders() const { return {temp.file("user/Lumo"), temp.file("local/Lumo")}; }

    // Makes a bundle on disk and returns its path.
    std::string bundle(const std::string& relative) {
        std::string path = temp.file("apps/" + relative);
        std::filesystem::create_directories(path);
        return path;
    }
    std::string appPath(const std::string& relative) const { return temp.file("apps/" + relative); }

    Value readFile(const std::string& domainFolder, const std::string& name) {
        return readPropertyListFile(domainFolder + "/" + name).value;
    }
    void writeFile(const std::string& domainFolder, const std::string& name, const Value& content) {
        ASSERT_TRUE(writePropertyListFile(domainFolder + "/" + name, content));
    }

    static std::vector<std::string> paths(const AppList& apps) { return LMAppManager::pathsFromApps(apps); }
    // Every path a catalog file holds, flat or in bunches, as a set.
    static std::set<std::string> pathSet(const Value& list) {
        std::set<std::string> out;
        if (!list.isArray()) return out;
        for (const Value& item : list.asArray()) {
            if (item.isArray())
                for (const Value& inner : item.asArray()) out.insert(inner.asString());
            else
                out.insert(item.asString());
        }
        return out;
    }
    static std::vector<std::string> names(const AppList& apps) {
        std::vector<std::string> out;
        for (const LMAppRef& app : apps) out.push_back(app->baseName());
        return out;
    }
    static std::vector<std::vector<std::string>> names(const AppColumns& columns) {
        std::vector<std::vector<std::string>> out;
        for (const AppList& column : columns) out.push_back(names(column));
        return out;
    }

    TempFolder temp;
    FakeBundleInfo bundleInfo;
    FakeFileSystem fileSystem;
    FakeIconProvider icons;
};

}  // namespace lumo::testing
