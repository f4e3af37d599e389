#pragma once
// A catalog on fakes and real temporary folders: the run loop is manual, the
// preferences live in memory, the catalog files go to a temporary user and
// machine-wide folder, and bundles are made as empty folders under apps/.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "catalog/CatalogResources.h"
#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeBundleInfo.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"
#include "fakes/FakeWorkspace.h"
#include "fakes/TempFolder.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"
#include "support/PropertyList.h"

namespace lumo::testing {

class CatalogFixture : public ::testing::Test {
protected:
    CatalogFixture() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        setResourceFolder(std::string(LUMO_SOURCE_DIR) + "/resources");
        LMApp::forgetExcludedNameSubstrings();
        services = std::make_shared<AppServices>();
        services->workspace = &workspace;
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
    ~CatalogFixture() override {
        dropCatalog();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }
    void dropCatalog() {
        drainIconQueue();
        manager.reset();
        drainIconQueue();
    }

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

    // Waits for every queued icon load and its hand-over to the main thread.
    void drainIconQueue() {
        loop.runUntil([] { return IconLoader::sharedIconLoader().queue().operationCount() == 0; });
        loop.runPending();
    }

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

    ManualRunLoop loop;
    Preferences prefs;
    TempFolder temp;
    FakeWorkspace workspace;
    FakeBundleInfo bundleInfo;
    FakeFileSystem fileSystem;
    FakeIconProvider icons;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<LMAppManager> manager;
};

// Counts the announcements of chosen keys of an Observable.
class ChangeCounter : public KeyValueObserver {
public:
    ChangeCounter(Observable& object, std::vector<std::string> keys) : _object(object), _keys(std::move(keys)) {
        for (const std::string& key : _keys) _object.addObserver(this, key, kObserveNewAndOld, nullptr);
    }
    ~ChangeCounter() override {
        for (const std::string& key : _keys) _object.removeObserver(this, key, nullptr);
    }
    void observeValueForKeyPath(const std::string& keyPath, Observable*, const KeyValueChange&, void*) override {
        ++_counts[keyPath];
    }
    int count(const std::string& key) const {
        auto it = _counts.find(key);
        return it == _counts.end() ? 0 : it->second;
    }

private:
    Observable& _object;
    std::vector<std::string> _keys;
    std::map<std::string, int> _counts;
};

}  // namespace lumo::testing
