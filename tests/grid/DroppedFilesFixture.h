#pragma once
// Three installed applications and a document: Viewer prefers the document's type,
// Editor can open it too, Clock cannot. For the suites of files dragged over the
// grid and of files opened with Lumo.

#include "InstalledAppsFixture.h"
#include "catalog/StandardPath.h"
#include "grid/DropStack.h"

namespace lumo::testing {

class DroppedFilesFixture : public InstalledAppsFixture {
protected:
    void SetUp() override {
        document = folder.write("docs/-rf 'quoted' \"both\"; $(touch pwned) a b.txt", "text\n");
        viewer = installed("Viewer");
        editor = installed("Editor");
        clock = installed("Clock");
        scanFound({{viewer, editor, clock}});
        makeView(AppGroup::TotalFlat);
        const std::string url = fileURLForPath(document);
        workspace.preferring = {viewer->path()};
        workspace.canOpen = {{viewer->path(), url}, {editor->path(), url}};
        DropStack::sharedDropStack().free();
    }
    void TearDown() override { DropStack::sharedDropStack().free(); }
    Point at(const LMAppRef& app) const {
        const Rect r = view->rectOfApp(app.get());
        return Point{r.midX(), r.midY()};
    }
    static DraggingInfo files(std::vector<std::string> names, Point where, std::uint64_t flags = 0) {
        DraggingInfo drag;
        drag.fileNames = std::move(names);
        drag.locationInWindow = where;
        drag.modifierFlags = flags;
        return drag;
    }
    std::vector<std::string> droppableNames() const {
        std::vector<std::string> names;
        for (const LMAppRef& app : view->droppableApps()) names.push_back(app->baseName());
        return names;
    }
    // Another program in front: the drag comes from there.
    void clockInFrontOfLumo() {
        workspace.addRunning(clock->path());
        workspace.bringToFront(clock->path());
        catalog->handleAppFrontSwitched();
        host.applicationActive = false;
    }
    // Gives launches on their threads time to arrive.
    void settle() { loop.runUntil([] { return false; }, 0.2); }
    bool nothingLaunched() {
        settle();
        return workspace.launches().empty();
    }
    std::string document;
    LMAppRef viewer, editor, clock;
};

}  // namespace lumo::testing
