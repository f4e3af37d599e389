// Files opened with Lumo: the applications that may take them drawn as during a
// file drag, what picking one opens, and when the offer ends.

#include "DroppedFilesFixture.h"
#include "fakes/FakeMenus.h"
#include "grid/DrawingCellRules.h"
#include "grid/GridClicks.h"
#include "grid/GridCommands.h"

namespace lumo::testing {
namespace {

using Names = std::vector<std::string>;

// Puts paths on the shared drop stack, offers them to the grid view, and checks three results:
// which of Viewer, Editor and Clock are drawn opaque or highlighted, what a pick launches, and
// when the offer and the stack end. Paths go in through open(), picks through click() or typed
// keys, and launches are read back from the workspace's record. The drawing helpers ask the cell
// rules directly, so no pixels are compared. The drop stack is one shared object that outlives a
// table row, so each row ends its offer before the next one opens its files.
class OpenedFilesTest : public DroppedFilesFixture {
public:  // the table of picks reaches these from its lambdas
    using DroppedFilesFixture::clock;
    using DroppedFilesFixture::editor;
    using DroppedFilesFixture::viewer;
    using GridFixture::type;

    // The base fixture runs first, since the lines below dereference view and write into folder.
    // commands has to exist before clicks, which is constructed from it.
    void SetUp() override {
        DroppedFilesFixture::SetUp();
        picture = folder.write("docs/holiday.png", "png");
        commands = std::make_unique<GridCommands>(*view, host, menus, alerts, prefs);
        clicks = std::make_unique<GridClicks>(*view, host, *commands);
    }
    // As `lumo ITEM...` leaves them: on the drop stack, in order, then offered.
    void open(const std::vector<std::string>& items) {
        // Order matters: the last item pushed decides which applications may take the lot. Nothing
        // here empties the stack, so items left from an earlier offer would still lie beneath
        // these.
        for (const std::string& item : items) DropStack::sharedDropStack().push(Value(item));
        view->offerOpenedFiles(items);
    }
    // The event passed is null, so the key state can only come from the host; it is set before the
    // view is told to look. Releasing clears all hardware modifiers, not just this one.
    void pressCtrl(bool down) {
        host.hardwareModifiers = down ? HardwareModifier::Command : 0;
        view->modifierKeysChanged(nullptr);
    }
    // Press and release share one event and so one point: this is a click and cannot turn into a
    // drag. The flags travel in the event alone, which is why the Ctrl-click row also calls
    // pressCtrl(true).
    void click(const LMAppRef& app, std::uint64_t flags = 0) {
        MouseEvent event;
        event.locationInWindow = at(app);
        event.modifierFlags = flags;
        clicks->mouseDown(event);
        clicks->mouseUp(event);
    }

protected:
    // The names of the applications drawn at full opacity, and of those highlighted.
    Names opaqueNames() const { return drawnNames(&GridCellRules::isOpaque); }
    Names highlightedNames() const { return drawnNames(&GridCellRules::isHighlighted); }
    // Builds fresh rules from the view's present drag state on each call, so the answer follows
    // the latest offer, selection or key. Names come out in the fixed order Viewer, Editor, Clock,
    // wherever the cells lie; expected lists must use that order because they are compared as
    // vectors.
    Names drawnNames(bool (GridCellRules::*rule)(std::uint64_t, std::uint64_t) const) const {
        const GridDragState drag = view->dragDrawingState();
        const GridCellRules rules(*view, drag, false);
        Names names;
        for (const LMAppRef& app : {viewer, editor, clock}) {
            const Coords place = view->coordsOfApp(app.get());
            if ((rules.*rule)(place.row, place.col)) names.push_back(app->baseName());
        }
        return names;
    }

    // None of the three applications opens this file. Placed last it leaves nobody droppable;
    // placed before the document it does not get in the way.
    std::string picture;
    FakeMenuPresenter menus;
    FakeAlerts alerts;
    std::unique_ptr<GridCommands> commands;
    std::unique_ptr<GridClicks> clicks;
};

TEST_F(OpenedFilesTest, TheApplicationsThatMayTakeTheFilesAreDrawnAsDuringAFileDrag) {
    struct Case {
        const char* what;
        std::vector<std::string> items;
        bool ctrl;
        Names droppable;
    };
    const Case cases[] = {
        {"a document Viewer prefers", {document}, false, {"Viewer"}},
        {"Ctrl widens it to every application that can open it", {document}, true, {"Viewer", "Editor"}},
        {"of several files the last decides", {picture, document}, true, {"Viewer", "Editor"}},
        {"a last file nothing opens fades every icon", {document, picture}, true, {}},
    };
    for (const Case& c : cases) {
        open(c.items);
        // Ctrl changes after the offer has begun, so the view has to work out the droppable
        // applications again: the same document goes from Viewer alone to Viewer and Editor.
        pressCtrl(c.ctrl);
        EXPECT_TRUE(view->offersOpenedFiles()) << c.what;
        EXPECT_EQ(droppableNames(), c.droppable) << c.what;
        EXPECT_EQ(opaqueNames(), c.droppable) << c.what;
        EXPECT_TRUE(highlightedNames().empty()) << c.what << ": nothing is under the pointer yet";
        // Under the pointer, an application that may take them gets the highlight.
        for (const LMAppRef& app : {viewer, clock}) {
            view->selectCoords(view->coordsOfApp(app.get()));
            // For the first row this is true for Viewer, expecting {"Viewer"}, and false for
            // Clock, expecting no highlight. In the last row it is false for both.
            const bool mayTake = std::count(c.droppable.begin(), c.droppable.end(), app->baseName()) > 0;
            EXPECT_EQ(highlightedNames(), mayTake ? Names{app->baseName()} : Names{}) << c.what;
        }
        // Ctrl is released too, or the next row would start with it held.
        view->endOpenedFilesOffer();
        pressCtrl(false);
        EXPECT_EQ(opaqueNames(), (Names{"Viewer", "Editor", "Clock"})) << c.what << ": the offer drew on";
    }
}

TEST_F(OpenedFilesTest, PickingAnApplicationOpensTheFilesWithItOnlyWhenItMayTakeThem) {
    // Written and then removed, so the path is well formed but has no file behind it when the pick
    // is made.
    const std::string gone = folder.write("docs/gone.txt", "x");
    std::filesystem::remove(gone);
    struct Case {
        const char* what;
        std::vector<std::string> items;
        std::function<void(OpenedFilesTest&)> pick;
        const char* opener;                  // empty: nothing launched
        std::vector<std::string> documents;
        bool offerStays;
        // An empty string leaves the log unchecked; it does not demand an empty log.
        const char* logged;
    };
    // The same path ten thousand times: the document itself is one Viewer opens, so only the
    // number of items can cause the refusal.
    const std::vector<std::string> tenThousand(10000, document);
    const Case cases[] = {
        {"a click on Viewer", {picture, document}, [](OpenedFilesTest& t) { t.click(t.viewer); }, "Viewer",
         {picture, document}, false, ""},
        {"Return on the one left by the filter", {document}, [](OpenedFilesTest& t) { t.type(U"vi\r"); }, "Viewer",
         {document}, false, ""},
        {"a Ctrl-click on Editor, which can open them", {document},
         [](OpenedFilesTest& t) {
             t.pressCtrl(true);
             t.click(t.editor, ModifierFlag::Command);
         },
         "Editor", {document}, false, ""},
        {"a click on Clock, which cannot open them", {document}, [](OpenedFilesTest& t) { t.click(t.clock); }, "", {},
         true, ""},
        {"a vanished file and an address beside the document", {gone, "https://example.org/a", document},
         [](OpenedFilesTest& t) { t.click(t.viewer); }, "Viewer", {document}, false, "A dropped file is gone"},
        {"ten thousand files", tenThousand, [](OpenedFilesTest& t) { t.click(t.viewer); }, "", {}, false,
         "Refusing to open 10000 dropped items"},
    };
    for (const Case& c : cases) {
        // Records are cleared before each row because the checks below use exact counts: a second
        // launching row would otherwise find two hides.
        workspace.clearLaunches();
        host.clearRecords();
        log.clear();
        open(c.items);
        c.pick(*this);
        if (!*c.opener) {
            EXPECT_TRUE(nothingLaunched()) << c.what;
        } else {
            // The launch may arrive only after the loop has run. The assertion stops the test here
            // on failure, since the next lines index the first launch.
            ASSERT_TRUE(loop.runUntil([&] { return !workspace.launches().empty(); })) << c.what;
            EXPECT_EQ(std::filesystem::path(workspace.launches()[0].appPath).stem(), c.opener) << c.what;
            EXPECT_EQ(workspace.launches()[0].documents, c.documents) << c.what;
            EXPECT_EQ(host.hides, 1) << c.what;
        }
        // A beep goes with a pick that is turned down while the offer stays, as on Clock. The
        // refusal of ten thousand files ends the offer without one and is only logged.
        EXPECT_EQ(host.beeps, c.offerStays ? 1 : 0) << c.what;
        EXPECT_EQ(view->offersOpenedFiles(), c.offerStays) << c.what;
        EXPECT_EQ(DropStack::sharedDropStack().count() > 0, c.offerStays) << c.what;
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        }
        // Needed after the Clock row, whose offer is still open with its document on the stack.
        // The next row expects exactly one document, so a leftover would show up as a second.
        view->endOpenedFilesOffer();
        pressCtrl(false);
    }
}

TEST_F(OpenedFilesTest, AGroupChangeKeepsTheOfferAndEscapeEndsItAfterTheFilter) {
    open({document});
    view->setGroupToShow(AppGroup::Included);
    EXPECT_TRUE(view->offersOpenedFiles());
    EXPECT_EQ(opaqueNames(), (Names{"Viewer"}));

    // The filter gives Escape two things to undo. The first press clears the letter, the second
    // ends the offer and empties the stack, and the third returns false because nothing is left
    // for the view to handle.
    type(U"c");
    EXPECT_TRUE(view->performKeyEquivalent(key(KeyCharacter::Escape)));
    EXPECT_TRUE(view->filterSubstring().empty());
    EXPECT_TRUE(view->offersOpenedFiles()) << "the first Escape is the filter's";
    EXPECT_TRUE(view->performKeyEquivalent(key(KeyCharacter::Escape)));
    EXPECT_FALSE(view->offersOpenedFiles());
    EXPECT_EQ(DropStack::sharedDropStack().count(), 0u);
    EXPECT_EQ(opaqueNames(), (Names{"Viewer", "Editor", "Clock"}));
    EXPECT_FALSE(view->performKeyEquivalent(key(KeyCharacter::Escape))) << "the third closes the panel";
    click(viewer);
    ASSERT_TRUE(launchedOnce(viewer->path()));
    EXPECT_TRUE(workspace.launches()[0].documents.empty()) << "launched plainly once the offer is over";
}

TEST_F(OpenedFilesTest, FilesDraggedInReplaceTheOffer) {
    // The offer starts with a file nothing opens, so Viewer becoming droppable below can only come
    // from the dragged document.
    open({picture});
    view->draggingEntered(files({document}, at(viewer)));
    EXPECT_FALSE(view->offersOpenedFiles());
    EXPECT_EQ(droppableNames(), (Names{"Viewer"}));
    view->draggingExited();
    // Leaving does not bring the earlier offer back: both the dragged document and the offered
    // picture are gone from the stack.
    EXPECT_EQ(DropStack::sharedDropStack().count(), 0u);
    EXPECT_TRUE(view->droppableApps().empty());
    EXPECT_EQ(opaqueNames(), (Names{"Viewer", "Editor", "Clock"}));
}

}  // namespace
}  // namespace lumo::testing
