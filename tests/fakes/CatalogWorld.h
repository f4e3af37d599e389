#pragma once
// The ground every test of a catalog stands on: a manual run loop and an
// in-memory preferences store installed as the process's own, the services a
// catalog is handed (a fake workspace; a suite adds the file system, bundle
// information and icons it needs) and the catalog itself. A fixture drops the
// catalog while its own fakes are alive; one it left is dropped here, once its
// icon loads have been handed over.

#include <gtest/gtest.h>

#include <memory>

#include "catalog/AppServices.h"
#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeWorkspace.h"
#include "support/ManualRunLoop.h"
#include "support/Preferences.h"

namespace lumo::testing {

class CatalogWorld : public ::testing::Test {
protected:
    CatalogWorld() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        services = std::make_shared<AppServices>();
        services->workspace = &workspace;
    }
    ~CatalogWorld() override {
        if (manager) dropCatalog();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }

    // Waits for every queued icon load and its hand-over to the main thread.
    void drainIconQueue() {
        // The records still to be queued come in later turns of the loop, which runUntil runs.
        loop.runUntil([this] {
            return IconLoader::sharedIconLoader().queue().operationCount() == 0 &&
                   (!manager || manager->iconLoadsWaiting() == 0);
        });
        loop.runPending();
    }
    // The catalog goes with no icon load left that could still reach it.
    void dropCatalog() {
        drainIconQueue();
        manager.reset();
        drainIconQueue();
    }

    ManualRunLoop loop;
    Preferences prefs;
    FakeWorkspace workspace;
    std::shared_ptr<AppServices> services;
    std::unique_ptr<LMAppManager> manager;
};

}  // namespace lumo::testing
