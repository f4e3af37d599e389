#pragma once
// The catalog on the real Linux services over a private XDG tree: desktop
// entries, the icon theme, the inotify watch pumped from the GLib main context,
// and the manual run loop's virtual clock for the debounce.

#include <gtest/gtest.h>
#include <glib.h>

#include <memory>

#include "DesktopEntryTestFixture.h"
#include "catalog/LMAppManager.h"
#include "fakes/CatalogWorld.h"
#include "platform/linux/DesktopEntryBundleInfo.h"
#include "platform/linux/IconThemeProvider.h"
#include "platform/linux/InotifyDirectoryWatch.h"
#include "platform/linux/XdgFileSystem.h"
#include "support/Log.h"

namespace lumo::testing {

class DiscoveryLinuxFixture : public CatalogWorld {
protected:
    DiscoveryLinuxFixture() {
        auto reader = std::make_shared<DesktopEntryReader>();
        fileSystem = std::make_unique<XdgFileSystem>(reader, XdgApplicationFolders());
        bundleInfo = std::make_unique<DesktopEntryBundleInfo>(reader, XdgApplicationFolders());
        icons = std::make_unique<IconThemeProvider>(reader, IconTheme::forEnvironment("hicolor"));
        services->fileSystem = fileSystem.get();
        services->bundleInfo = bundleInfo.get();
        services->iconProvider = icons.get();
        NotificationCenter::defaultCenter().addObserver(this, kShowProgressStepNotification, [this](const Notification& n) {
            if (n.userInfo["step"].toInteger() == 0) ++scans;
        });
    }
    ~DiscoveryLinuxFixture() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        dropCatalog();
    }

    LMAppManager& catalog() {
        if (!manager) {
            manager = std::make_unique<LMAppManager>(services, CatalogFolders{tree.path("lumo/user"), tree.path("lumo/local")},
                                                     prefs);
            manager->setDiscoveryServices(&watch, nullptr);
        }
        return *manager;
    }
    void setRoots(const std::vector<std::string>& roots) {
        ValueArray folders;
        for (const std::string& root : roots) folders.push_back(Value::dictionary({{"path", root}}));
        prefs.setObject("searchDirectories", Value(std::move(folders)));
    }
    // Dispatches what the kernel has queued for the watch, without waiting.
    void pump() {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    std::vector<std::string> catalogued() { return LMAppManager::pathsFromApps(catalog().allApps1D()); }
    bool holds(const std::string& path) {
        const std::vector<std::string> all = catalogued();
        return std::find(all.begin(), all.end(), path) != all.end();
    }

    XdgTree tree;
    LogCapture log;  // skipped entries and missing icons are logged; tests read what they need
    std::unique_ptr<XdgFileSystem> fileSystem;
    std::unique_ptr<DesktopEntryBundleInfo> bundleInfo;
    std::unique_ptr<IconThemeProvider> icons;
    InotifyDirectoryWatch watch;
    int scans = 0;
};

}  // namespace lumo::testing
