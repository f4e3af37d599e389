// Files dragged from other programs: which applications may take them (Ctrl
// widens the set), what the drop launches with, the front handed back after a
// drag that drops nothing, and drops that must launch nothing.

#include "DroppedFilesFixture.h"

namespace lumo::testing {
namespace {

class FileDropTest : public DroppedFilesFixture {};

TEST_F(FileDropTest, DropOnAnApplicationThatPrefersTheFileLaunchesItWithThePathIntact) {
    const DraggingInfo drag = files({document}, at(viewer));
    EXPECT_EQ(view->draggingEntered(drag), DragOperation::Generic);
    EXPECT_EQ(droppableNames(), (std::vector<std::string>{"Viewer"}));
    EXPECT_TRUE(view->dragDrawingState().filesOffered);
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
