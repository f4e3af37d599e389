#pragma once
// A grid with a real catalog behind it, a fake host, a fresh preferences store
// and a virtual clock. Lists are put into the catalog as the scan and the user
// would put them; the host follows "N_SubviewNeedsResizing" as the panel does.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "catalog/LMAppManager.h"
#include "fakes/CatalogWorld.h"
#include "fakes/FakeViewHost.h"
#include "fakes/TempFolder.h"
#include "grid/GridNotifications.h"
#include "grid/LMIconView.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"

namespace lumo {

// Grid places print as {row, col, bunch, spacer, margin}, "-" for a field that names nothing.
inline std::ostream& operator<<(std::ostream& out, const Coords& c) {
    auto field = [&](std::uint64_t v) -> std::ostream& { return v == kNotFound ? out << "-" : out << v; };
    out << "{row ";
    field(c.row) << ", col ";
    field(c.col) << ", bunch ";
    field(c.bunch) << ", spacer ";
    field(c.spacer) << ", margin ";
    return field(c.margin) << "}";
}

}  // namespace lumo

namespace lumo::testing {

class GridFixture : public CatalogWorld {
protected:
    GridFixture() {
        LMIconView::registerDefaults(prefs);
        catalog = std::make_unique<LMAppManager>(services, CatalogFolders{folder.file("user"), folder.file("local")}, prefs);
        NotificationCenter::defaultCenter().addObserver(this, kSubviewNeedsResizingNotification,
                                                        [this](const Notification&) {
                                                            if (view) host.frame = frameFollowsPanel ? view->visibleSize() : view->viewSize();
                                                        });
        forgetSwipes();
    }
    ~GridFixture() override {
        view.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        catalog.reset();
        forgetSwipes();
    }
    // The swipe state belongs to the process: each test starts without a gesture and
    // leaves none for the next suite.
    static void forgetSwipes() { HorizontalScrollState::shared() = HorizontalScrollState{}; }

    // A record whose name is `name` and whose letters are known.
    LMAppRef app(const std::string& name) {
        LMAppRef record = catalog->appForPath("/apps/" + name + ".desktop");
        record->findLetters();
        return record;
    }
    AppList apps(const std::vector<std::string>& names) {
        AppList list;
        for (const std::string& name : names) list.push_back(app(name));
        return list;
    }
    // `count` records named "App<first>" ... in one list.
    AppList numberedApps(std::size_t count, std::size_t first = 0) {
        AppList list;
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) list.push_back(catalog->appForPath("/apps/App" + std::to_string(first + i) + ".desktop"));
        return list;
    }
    // Bunches of the given sizes, with distinct records.
    AppColumns bunchesOfSizes(const std::vector<std::size_t>& sizes) {
        AppColumns columns;
        std::size_t next = 0;
        for (std::size_t size : sizes) {
            columns.push_back(numberedApps(size, next));
            next += size;
        }
        return columns;
    }
    // The scan's result: Total (5, 6) and Included (1, 2) show it.
    void scanFound(AppColumns columns) {
        catalog->setAllApps(std::move(columns));
        catalog->rebuildDependentApps();
    }
    void makeView(std::int64_t group) {
        view = std::make_unique<LMIconView>(catalog.get(), &host, prefs);
        view->awakeFromNib();
        view->setGroupToShow(group);
    }
    // The centre of a cell, in window coordinates (the host converts nothing by default).
    Point centreOf(std::uint64_t row, std::uint64_t col) const {
        const Rect r = view->cellAt(row, col).rect;
        return Point{r.midX(), r.midY()};
    }
    static KeyEvent key(char32_t c, std::uint64_t flags = 0, bool repeat = false) {
        KeyEvent event;
        event.characters = event.charactersIgnoringModifiers = std::u32string(1, c);
        event.modifierFlags = flags;
        event.isARepeat = repeat;
        return event;
    }
    void type(const std::u32string& text) {
        for (char32_t c : text) view->handleKeyDown(key(c));
    }

    LogCapture log;
    TempFolder folder;
    std::unique_ptr<LMAppManager>& catalog = manager;
    FakeViewHost host;
    // The panel gives the grid no more than the screen allows: a larger grid scrolls.
    bool frameFollowsPanel = false;
    std::unique_ptr<LMIconView> view;
};

}  // namespace lumo::testing
