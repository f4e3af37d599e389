// Files dragged from other programs: which applications may take them (Ctrl
// widens the set), what the drop launches with, the front handed back after a
// drag that drops nothing, and drops that must launch nothing.

#include "InstalledAppsFixture.h"
#include "catalog/StandardPath.h"
#include "grid/DropStack.h"

namespace lumo::testing {
namespace {

class FileDropTest : public InstalledAppsFixture {
protected:
    // Viewer prefers the document's type, Editor can open it too, Clock cannot.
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

TEST_F(FileDropTest, DropOnAnApplicationThatPrefersTheFileLaunchesItWithThePathIntact) {
    const DraggingInfo drag = files({document}, at(viewer));
    EXPECT_EQ(view->draggingEntered(drag), DragOperation::Generic);
    EXPECT_EQ(droppableNames(), (std::vector<std::string>{"Viewer"}));
    EXPECT_TRUE(view->dragDrawingState().fileDragInProgress);
    EXPECT_EQ(DropStack::sharedDropStack().count(), 1u);
    EXPECT_EQ(host.slidesOnscreen, 1);
    EXPECT_EQ(view->draggingUpdated(drag), DragOperation::Generic);
    EXPECT_TRUE(view->performDragOperation(drag));
    view->concludeDragOperation();

    ASSERT_TRUE(launchedOnce(viewer->path()));
    EXPECT_EQ(workspace.launches()[0].documents, (std::vector<std::string>{document}));
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(host.slidesBack, 1);
    EXPECT_FALSE(view->dragDropInProgress());
    EXPECT_TRUE(view->droppableApps().empty());
    EXPECT_EQ(DropStack::sharedDropStack().count(), 0u);
}

TEST_F(FileDropTest, CtrlWidensTheApplicationsToAllThatCanOpenTheFile) {
    EXPECT_EQ(view->draggingEntered(files({document}, at(editor), ModifierFlag::Command)), DragOperation::Generic);
    EXPECT_EQ(droppableNames(), (std::vector<std::string>{"Viewer", "Editor"}));
    // Released over the grid: back to those that prefer it, and the grid is redrawn.
    host.clearRecords();
    view->draggingUpdated(files({document}, at(editor)));
    EXPECT_EQ(droppableNames(), (std::vector<std::string>{"Viewer"}));
    EXPECT_GE(host.wholeRedraws, 1);
    // Pressed again, as the modifier tap reports it.
    host.hardwareModifiers = HardwareModifier::Command;
    view->modifierKeysChanged(nullptr);
    EXPECT_EQ(droppableNames(), (std::vector<std::string>{"Viewer", "Editor"}));
    view->performDragOperation(files({document}, at(editor), ModifierFlag::Command));
    ASSERT_TRUE(launchedOnce(editor->path()));
}

TEST_F(FileDropTest, DropsThatLaunchNothing) {
    const std::string gone = folder.write("docs/gone.txt", "x");
    std::vector<std::string> tenThousand(10000, document);
    struct Case {
        const char* what;
        DraggingInfo drag;
        const char* logged;  // empty: nothing to say
    };
    DraggingInfo webOnly = files({}, at(clock));
    webOnly.urls = {"https://example.org/page"};
    const Case cases[] = {
        {"on an application that cannot open it", files({document}, at(clock)), ""},
        {"on an empty place", files({document}, Point{-5, -5}), ""},
        {"ten thousand files at once", files(tenThousand, at(viewer)), "Refusing to open 10000 dropped items"},
        {"a file gone before the drop", files({gone}, at(viewer)), "Every dropped file is gone"},
        {"an address nobody takes", webOnly, ""},
    };
    std::filesystem::remove(gone);
    for (const Case& c : cases) {
        log.clear();
        view->draggingEntered(c.drag);
        EXPECT_TRUE(view->performDragOperation(c.drag)) << c.what;
        view->concludeDragOperation();
        EXPECT_TRUE(nothingLaunched()) << c.what;
        if (*c.logged) { EXPECT_TRUE(log.contains(c.logged)) << c.what; }
        EXPECT_EQ(host.hides, 0) << c.what;
        EXPECT_FALSE(view->dragDropInProgress()) << c.what;
    }
}

TEST_F(FileDropTest, VanishedFilesAndAddressesBesideFilesAreLeftOut) {
    const std::string gone = folder.write("docs/gone.txt", "x");
    std::filesystem::remove(gone);
    DraggingInfo drag = files({document, gone}, at(viewer));
    drag.urls = {"https://example.org/a", "sftp://host/b"};
    view->draggingEntered(drag);
    view->performDragOperation(drag);
    ASSERT_TRUE(launchedOnce(viewer->path()));
    EXPECT_EQ(workspace.launches()[0].documents, (std::vector<std::string>{document}));
    EXPECT_TRUE(log.contains("A dropped file is gone, leaving it out: " + gone));
    EXPECT_TRUE(log.contains("Leaving out 2 dropped addresses"));
}

TEST_F(FileDropTest, AForeignDragBringsLumoForwardAndHandsTheFrontBackWithoutADrop) {
    clockInFrontOfLumo();
    view->draggingEntered(files({document}, at(viewer)));
    EXPECT_EQ(host.activations, 1);
    view->draggingExited();
    // The application in front before is brought forward again (a launch without documents).
    ASSERT_TRUE(launchedOnce(clock->path()));
    EXPECT_TRUE(workspace.launches()[0].documents.empty());
    EXPECT_EQ(host.slidesBack, 1);
}

TEST_F(FileDropTest, OverTheGroupBarTheFrontStaysUntilTheDragEnds) {
    clockInFrontOfLumo();
    view->draggingEntered(files({document}, at(viewer)));
    host.pointerElsewhereInPanel = true;  // on to the group bar's buttons
    view->draggingExited();
    EXPECT_TRUE(nothingLaunched());
    host.pointerElsewhereInPanel = false;
    view->draggingEntered(files({document}, at(viewer)));  // back over the grid, Lumo now in front
    EXPECT_EQ(view->droppableApps(), (AppList{viewer}));
    view->draggingExited();  // cancelled over the grid
    ASSERT_TRUE(launchedOnce(clock->path()));
    EXPECT_TRUE(workspace.launches()[0].documents.empty());
}

TEST_F(FileDropTest, ADropKeepsTheLaunchedApplicationInFront) {
    clockInFrontOfLumo();
    const DraggingInfo drag = files({document}, at(viewer));
    view->draggingEntered(drag);
    view->performDragOperation(drag);
    view->concludeDragOperation();
    ASSERT_TRUE(launchedOnce(viewer->path()));
    settle();
    EXPECT_EQ(workspace.launches().size(), 1u);  // the application before is not brought back over it
}

}  // namespace
}  // namespace lumo::testing
