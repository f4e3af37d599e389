#pragma once
// A catalog and a grid for the grid benchmarks: a manual run loop, a memory-only
// preferences store, a host that takes the size the grid asks for, and lists of
// generated applications with their letter sets.

#include <memory>
#include <string>
#include <vector>

#include "../tests/fakes/FakeViewHost.h"
#include "catalog/LMAppManager.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/Log.h"
#include "support/ManualRunLoop.h"
#include "support/NotificationCenter.h"
#include "support/Preferences.h"

namespace lumo::bench {

class GridBench {
public:
    GridBench() {
        RunLoop::setMain(&loop);
        Preferences::setStandard(&prefs);
        LMAppManager::registerDefaults(prefs);
        LMIconView::registerDefaults(prefs);
        catalog = std::make_unique<LMAppManager>(nullptr, CatalogFolders{"/nonexistent/user", "/nonexistent/local"}, prefs);
        NotificationCenter::defaultCenter().addObserver(
            this, kSubviewNeedsResizingNotification, [this](const Notification&) { host.frame = view->viewSize(); });
        host.maxSize = Size{1600, 1000};
    }
    ~GridBench() {
        view.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        catalog.reset();
        Preferences::setStandard(nullptr);
        RunLoop::setMain(nullptr);
    }

    // Names as desktops have them: a word and a number, some with a second word.
    AppList makeApps(std::size_t count, const std::string& accent = {}) {
        static const char* words[] = {"Safari", "Mail", "Preview", "Notes", "Calendar", "Terminal", "Music",
                                      "Photos", "Maps", "Books", "Text Editor", "System Monitor"};
        AppList list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = accent + words[i % std::size(words)] + " " + std::to_string(i);
            LMAppRef app = catalog->appForPath("/usr/share/applications/" + name + ".desktop");
            app->findLetters();
            list.push_back(app);
        }
        return list;
    }
    AppColumns makeBunches(std::size_t count, std::size_t perBunch) {
        const AppList all = makeApps(count);
        AppColumns bunches;
        for (std::size_t i = 0; i < all.size(); i += perBunch)
            bunches.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i),
                                 all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), i + perBunch)));
        return bunches;
    }
    void show(AppColumns columns, std::int64_t group) {
        catalog->setAllApps(std::move(columns));
        view = std::make_unique<LMIconView>(catalog.get(), &host, prefs);
        view->awakeFromNib();
        view->setGroupToShow(group);
    }

    ManualRunLoop loop;
    Preferences prefs;
    LogCapture quiet;
    std::unique_ptr<LMAppManager> catalog;
    testing::FakeViewHost host;
    std::unique_ptr<LMIconView> view;
};

}  // namespace lumo::bench
