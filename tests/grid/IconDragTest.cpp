// Dragging icons: where a drag starts, what it carries, and where a drop puts
// the application in the favourites (the catalog's favourites file follows).

#include "fakes/GridFixture.h"
#include "grid/DropStack.h"
#include "support/PropertyList.h"

namespace lumo::testing {
namespace {

using Bunches = std::vector<std::vector<std::string>>;

// Drives both ends of an icon drag: the view as the source that packs an application into a
// payload, and as the destination that decides where a drop puts it. mouseDragged hands the host
// an IconDrag, and the test's duringDrag callback plays the desktop by feeding the payload back
// through draggingEntered, draggingUpdated, performDragOperation and concludeDragOperation. Other
// tests skip the press and build the payload directly. Results are read from the catalog's
// favourites, their file on disk and the host's counts of beeps and slides.
class IconDragTest : public GridFixture {
protected:
    // Favourites in bunches of 5, 3 and 1 side by side (App0..App4, App5..App7, App8):
    // 3 rows x 4 columns, a view of 364 x 228 with the bunch gaps at x 148..182 and
    // 250..284, a 12-point strip at each side.
    void showFavourites() {
        host.maxSize = Size{1624, 1024};
        const AppColumns bunches = bunchesOfSizes({5, 3, 1});
        // The bunches are filled in rising order, so the first application moved to index b lands
        // one past the last bunch and starts a new one.
        for (std::size_t b = 0; b < bunches.size(); ++b)
            for (const LMAppRef& app : bunches[b]) catalog->moveApp(app, AppGroup::Favorites, std::int64_t(b), kAtEnd);
        makeView(AppGroup::Favorites);
        ASSERT_EQ(view->viewSize(), (Size{364, 228}));
    }
    // Base names in bunch order let the expected results be written as plain lists.
    static Bunches namesOf(const AppColumns& columns) {
        Bunches names;
        for (const AppList& bunch : columns) {
            names.emplace_back();
            for (const LMAppRef& app : bunch) names.back().push_back(app->baseName());
        }
        return names;
    }
    Bunches favourites() const { return namesOf(catalog->userApps()); }
    // The favourites as the catalog's file holds them.
    Bunches favouritesOnDisk() const {
        Bunches names;
        const PlistReadResult file = readPropertyListFile(catalog->userApplicationSupportFolder() + "/UserApplications.plist");
        for (const Value& bunch : file.value.asArray()) {
            names.emplace_back();
            for (const Value& path : bunch.asArray()) names.back().push_back(LMApp::make(path.asString())->baseName());
        }
        return names;
    }
    static DraggingInfo carrying(const ByteData& payload, Point at) {
        DraggingInfo drag;
        drag.lumoAppData = payload;
        drag.locationInWindow = at;
        return drag;
    }
    // Presses on `from`, drags beyond the threshold and lets the desktop's drag enter,
    // move to `to` and drop there. Returns the answer the grid gave at `to`.
    DragOperation dragAndDrop(Point from, Point to) {
        DragOperation answer = DragOperation::None;
        // Has to be set before mouseDragged, which runs the whole drag before it returns; that is
        // how answer is filled in by the time it is handed back.
        host.duringDrag = [&](const IconDrag& drag) {
            view->draggingEntered(carrying(drag.payload, from));
            answer = view->draggingUpdated(carrying(drag.payload, to));
            view->performDragOperation(carrying(drag.payload, to));
            view->concludeDragOperation();
        };
        // Three points along one axis is the smallest movement that starts a drag.
        EXPECT_TRUE(view->mouseDragged(from, Point{from.x + 3, from.y}));
        return answer;
    }
};

TEST_F(IconDragTest, DropPlacesInTheFavourites) {
    const std::vector<std::string> b0 = {"App0", "App1", "App2", "App3", "App4"}, b1 = {"App5", "App6", "App7"};
    const std::vector<std::string> rest0 = {"App1", "App2", "App3", "App4"};
    struct Case {
        const char* what;
        Point to;
        Bunches expected;
    };
    // App0 is always the one dragged. Bunch 1 fills x 182 to 250 and the first row y 148 to 216,
    // so (216, 190) is App5's cell and App0 goes in before it. Bunch 2 fills x 284 to 352: at x
    // 318, y 225 is in the top margin, y 3 in the bottom one and y 40 in the empty third row.
    const Case cases[] = {
        {"on a cell of another bunch: at its place", Point{216, 190}, {rest0, {"App0", "App5", "App6", "App7"}, {"App8"}}},
        {"the gap between bunch 0 and 1: a new bunch 1", Point{160, 100}, {rest0, {"App0"}, b1, {"App8"}}},
        {"the 12-point strip left of bunch 0: a new bunch 0", Point{5, 100}, {{"App0"}, rest0, b1, {"App8"}}},
        {"right of the last bunch: a new last bunch", Point{358, 100}, {rest0, b1, {"App8"}, {"App0"}}},
        {"the top margin strip above bunch 2: first in it", Point{318, 225}, {rest0, b1, {"App0", "App8"}}},
        {"the bottom margin strip of bunch 2: last in it", Point{318, 3}, {rest0, b1, {"App8", "App0"}}},
        {"an empty cell past the end of bunch 2: last in it", Point{318, 40}, {rest0, b1, {"App8", "App0"}}},
    };
    for (const Case& c : cases) {
        showFavourites();
        ASSERT_EQ(favourites(), (Bunches{b0, b1, {"App8"}}));
        EXPECT_EQ(dragAndDrop(centreOf(0, 0), c.to), DragOperation::Move) << c.what;
        EXPECT_EQ(favourites(), c.expected) << c.what;
        EXPECT_EQ(favouritesOnDisk(), c.expected) << c.what;
        EXPECT_EQ(host.beeps, 0) << c.what;
        // Once the drag is concluded the view must keep neither the move nor its payload, or the
        // next drag would start from stale state.
        EXPECT_FALSE(view->dragMoveInProgress()) << c.what;
        EXPECT_FALSE(view->dragPayload()) << c.what;
        // Put everything back for the next case.
        catalog->removeAppsFromUserApps(catalog->userApps1D());
        view.reset();
        host.clearRecords();
    }
}

TEST_F(IconDragTest, DropOnItsOwnCellIsOfferedButNotAllowedAndMovesNothing) {
    showFavourites();
    const Bunches before = favourites();
    host.duringDrag = [&](const IconDrag& drag) {
        // The answer and dropAllowed are separate. Move says that this group takes the icon, while
        // dropAllowed says whether the current place would change anything.
        EXPECT_EQ(view->draggingEntered(carrying(drag.payload, centreOf(0, 0))), DragOperation::Move);
        EXPECT_FALSE(view->dropAllowed());
        EXPECT_TRUE(view->dragDrawingState().iconDragInProgress);
        EXPECT_EQ(view->dragDrawingState().draggedApp->baseName(), "App0");
        EXPECT_EQ(view->draggingUpdated(carrying(drag.payload, centreOf(0, 2))), DragOperation::Move);
        EXPECT_TRUE(view->dropAllowed());  // over another icon
        // Coming back to the starting cell withdraws the permission again, so it is worked out on
        // each update and not once on entry.
        EXPECT_EQ(view->draggingUpdated(carrying(drag.payload, centreOf(0, 0))), DragOperation::Move);
        EXPECT_FALSE(view->dropAllowed());
        view->performDragOperation(carrying(drag.payload, centreOf(0, 0)));
    };
    ASSERT_TRUE(view->mouseDragged(centreOf(0, 0), Point{centreOf(0, 0).x, centreOf(0, 0).y - 3}));
    EXPECT_EQ(favourites(), before);
    EXPECT_EQ(host.slidesOnscreen, 1);
    EXPECT_EQ(host.slidesBack, 0);  // an icon drag leaves the panel where the drag put it
}

TEST_F(IconDragTest, DropOutsideEveryBunchBeepsWhileFavouritesExist) {
    showFavourites();
    const Bunches before = favourites();
    // The payload names a real favourite, so only the place, left of the view, can keep the drop
    // from moving it.
    const DraggingInfo outside = carrying(*view->payloadForCoords(view->coordsOfPoint(centreOf(0, 0))), Point{-4, 100});
    view->draggingEntered(outside);
    // The drop counts as handled although nothing moved; the beep is the only sign of the refusal.
    EXPECT_TRUE(view->performDragOperation(outside));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(favourites(), before);
}

TEST_F(IconDragTest, AnIconFromTotalStartsTheFirstBunchOfEmptyFavourites) {
    scanFound({numberedApps(3)});
    makeView(AppGroup::Total);
    // Taken while Total is still shown, because the empty Favorites group has no cell to take an
    // icon from.
    const ByteData payload = *view->payloadForCoords(view->coordsOfPoint(centreOf(0, 1)));
    view->setGroupToShow(AppGroup::Favorites);
    ASSERT_TRUE(catalog->userApps1D().empty());
    // In an empty group every point gives the empty place. With favourites present such a drop
    // only beeps, but here it must start the first bunch.
    const DraggingInfo drag = carrying(payload, Point{10, 10});
    EXPECT_EQ(view->draggingEntered(drag), DragOperation::Move);
    view->performDragOperation(drag);
    EXPECT_EQ(favourites(), (Bunches{{"App1"}}));
    EXPECT_EQ(favouritesOnDisk(), (Bunches{{"App1"}}));
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(IconDragTest, InTotalTheDragCarriesTheIconButNoDropIsTaken) {
    host.maxSize = Size{1624, 1024};
    scanFound(bunchesOfSizes({5, 3, 1}));
    makeView(AppGroup::Total);
    const Point from = centreOf(0, 2);  // App5, first of bunch 1
    host.duringDrag = [&](const IconDrag& drag) {
        // Total shows the icon as a source but answers None as a destination, even over another
        // application's cell.
        EXPECT_EQ(view->draggingEntered(carrying(drag.payload, from)), DragOperation::None);
        EXPECT_EQ(view->draggingUpdated(carrying(drag.payload, centreOf(0, 0))), DragOperation::None);
        EXPECT_FALSE(view->dropAllowed());
    };
    ASSERT_TRUE(view->mouseDragged(from, Point{from.x - 3, from.y + 3}));
    ASSERT_EQ(host.drags.size(), 1u);
    const IconDrag& drag = host.drags[0];
    const Rect cell = view->cellAt(0, 2).rect;
    const double pad = double(view->cellPadding());
    // The drag image covers the icon alone: the cell without its padding on each of the four
    // sides.
    EXPECT_EQ(drag.imageRect, Rect(cell.minX() + pad, cell.minY() + pad, cell.width() - 2 * pad, cell.height() - 2 * pad));
    EXPECT_DOUBLE_EQ(drag.iconOpacity, 0.5);
    EXPECT_EQ(drag.fileURL, "file:///apps/App5.desktop");
    const std::optional<LMDragPayload> payload = LMDragPayload::fromArchivedData(drag.payload);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->app()->path(), "/apps/App5.desktop");
    EXPECT_EQ(payload->group(), std::uint64_t(AppGroup::Total));
    // Bunch and index count within the group and not by grid column: column 2 is the first column
    // of bunch 1, so App5 has index 0 there.
    EXPECT_EQ(payload->bunch(), 1u);
    EXPECT_EQ(payload->index(), 0u);
    EXPECT_TRUE(catalog->userApps1D().empty());
    EXPECT_FALSE(view->dragMoveInProgress());
}

TEST_F(IconDragTest, WhereAPressStartsADrag) {
    host.maxSize = Size{1624, 1024};
    scanFound(bunchesOfSizes({5, 3, 1}));
    struct Case {
        const char* what;
        std::int64_t group;
        Point from;
        Point to;
        bool drags;
    };
    const Point icon{34, 194};  // the centre of the first cell
    // Either axis can start the drag on its own: 2 points in both is too little, 3 in one is
    // enough. The first cell spans x 12 to 80 and y 148 to 216, so the icon point is inside it.
    // The empty cell is row 2, column 1, and its 38-point move shows that distance is not what
    // stops it.
    const Case cases[] = {
        {"2 points in x and y is still a click", AppGroup::Total, icon, Point{36, 192}, false},
        {"3 points in x starts the drag", AppGroup::Total, icon, Point{37, 194}, true},
        {"3 points in y starts the drag", AppGroup::Total, icon, Point{34, 191}, true},
        {"an empty cell never starts one", AppGroup::Total, Point{102, 58}, Point{140, 58}, false},
        {"nor does the Running group", AppGroup::Running, icon, Point{60, 194}, false},
    };
    for (const Case& c : cases) {
        makeView(c.group);
        host.clearRecords();
        EXPECT_EQ(view->mouseDragged(c.from, c.to), c.drags) << c.what;
        EXPECT_EQ(host.drags.size(), c.drags ? 1u : 0u) << c.what;
    }
}

TEST_F(IconDragTest, PayloadsThatAreNotLumosOwnMoveNothing) {
    showFavourites();
    const Bunches before = favourites();
    // The record is encoded without the payload around it, so it is a valid property list that
    // still names no application.
    const std::string older = toXmlPropertyList(LMApp::make("/apps/App8.desktop")->encode());  // a bare record
    LMDragPayload unknown;
    // This payload decodes properly, but its path was never added to the catalog, which leads to a
    // different log message from the undecodable rows.
    unknown.setApp(LMApp::make("/apps/Uninstalled.desktop"));
    struct Case {
        const char* what;
        ByteData bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"garbage", ByteData{0x00, 0xff, 0x13, 0x37, 'x'}, "names no application"},
        {"a binary property list cut short", ByteData{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xd1, 0x01}, "names no application"},
        {"nothing at all", ByteData{}, "names no application"},
        {"an older archive of the record alone", ByteData(older.begin(), older.end()), "names no application"},
        {"an application the catalog does not know", unknown.archivedData(), "Lumo does not know: /apps/Uninstalled.desktop"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so a message left by an earlier payload cannot satisfy the check.
        log.clear();
        const DraggingInfo drag = carrying(c.bytes, centreOf(0, 2));
        // Entering answers Move whatever the bytes are; the bad payload only shows at the drop,
        // which logs the reason and leaves the favourites alone.
        EXPECT_EQ(view->draggingEntered(drag), DragOperation::Move) << c.what;
        EXPECT_TRUE(view->performDragOperation(drag)) << c.what;
        view->concludeDragOperation();
        EXPECT_EQ(favourites(), before) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_FALSE(view->dragMoveInProgress()) << c.what;
    }
}

TEST_F(IconDragTest, AttachedSheetRefusesTheDragWithABeep) {
    showFavourites();
    // Without user focus the drag is refused on entry, although the payload and the cell under it
    // would otherwise be accepted. No move begins and the panel does not slide.
    host.userFocus = false;
    const DraggingInfo drag = carrying(*view->payloadForCoords(view->coordsOfPoint(centreOf(0, 0))), centreOf(0, 2));
    EXPECT_EQ(view->draggingEntered(drag), DragOperation::None);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_FALSE(view->dragMoveInProgress());
    EXPECT_EQ(host.slidesOnscreen, 0);
}

TEST_F(IconDragTest, PayloadKeepsItsFieldsThroughItsArchive) {
    LMDragPayload payload;
    EXPECT_EQ(payload.group(), kNotFound);
    EXPECT_EQ(payload.bunch(), kNotFound);
    EXPECT_EQ(payload.index(), kNotFound);
    // Spaces, semicolons, dollar signs and brackets in a path must come back from the archive
    // unchanged.
    payload.setApp(LMApp::make("/apps/A b;$(c).desktop"));
    payload.setGroup(8);
    payload.setBunch(2);
    // kNotFound has to survive the archive as well, since it marks a field that was not set and
    // must not come back as a real index.
    payload.setIndex(kNotFound);
    const std::optional<LMDragPayload> back = LMDragPayload::fromArchivedData(payload.archivedData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->app()->path(), "/apps/A b;$(c).desktop");
    EXPECT_EQ(back->group(), 8u);
    EXPECT_EQ(back->bunch(), 2u);
    EXPECT_EQ(back->index(), kNotFound);
    // Pins the key names and nesting of the encoded form: renaming either key would change what
    // the archive looks like to its readers.
    EXPECT_EQ(payload.encode()["ivDict"]["_group"], Value(8));
}

}  // namespace
}  // namespace lumo::testing
