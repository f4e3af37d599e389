// The contextual menu per group and state, what each command does, Shift-,
// Ctrl- and Super-clicks, the puff, and the app remover's alerts.

#include <algorithm>

#include "fakes/GridFixture.h"
#include "fakes/FakeMenus.h"
#include "grid/GridClicks.h"
#include "grid/GridCommands.h"

namespace lumo::testing {
namespace {

using Titles = std::vector<std::string>;

// Runs the grid's menu and click handling over a real catalog and view, with fakes standing in for
// the menu presenter and the alerts. SetUp fills the catalog, then show(group) builds the view,
// the commands on it and the clicks on those commands. It has to run before at, menuFor, choose or
// click, which all read the current view. A test acts through one of these helpers and then reads
// the outcome from the catalog and from what the host, workspace, menus and alerts recorded.
class GridCommandsTest : public GridFixture {
protected:
    GridCommandsTest() {
        prefs.setString("appRemoverName", "");
        prefs.setString("appRemoverBundleIdentifier", "");
    }
    // Included: Mail and Notes; excluded: Chess; Mail is a favourite and runs.
    void SetUp() override {
        mail = app("Mail");
        notes = app("Notes");
        chess = app("Chess");
        scanFound({{mail, notes, chess}});
        // The exclusion follows the scan, so Chess is already a known application when it moves to
        // the excluded ones.
        catalog->excludeApp(chess);
        catalog->moveApp(mail, AppGroup::Favorites, 0, kAtEnd);
        // The workspace list changes first and the catalog is told afterwards, so that it reads a
        // list that already holds Mail.
        workspace.addRunning(mail->path());
        catalog->runningAppsListDidChange();
    }
    // Replaces the view and everything built on it. The old commands and clicks go before makeView
    // because they were given the previous view. Clearing the host's records comes last, so a test
    // counts only the puffs and hides that follow its latest show; the menus and alerts keep
    // adding up across calls.
    void show(std::int64_t group) {
        commands.reset();
        clicks.reset();
        makeView(group);
        commands = std::make_unique<GridCommands>(*view, host, menus, alerts, prefs);
        clicks = std::make_unique<GridClicks>(*view, host, *commands);
        host.clearRecords();
    }
    // Gives the centre of the application's cell in the current view. An application the shown
    // group does not hold has only an empty Rect, so show a group that holds it first, and take
    // the point before a command removes the icon.
    Point at(const LMAppRef& app) const {
        const Rect r = view->rectOfApp(app.get());
        return Point{r.midX(), r.midY()};
    }
    MouseEvent event(Point where, std::uint64_t flags = 0) const {
        MouseEvent e;
        e.locationInWindow = where;
        e.modifierFlags = flags;
        return e;
    }
    // Right-clicks the application (no pointer movement first) and picks `title`.
    void choose(const LMAppRef& app, const std::string& title) {
        // The title has to be set before the click, since the presenter makes its choice while
        // rightMouseDown runs. It is cleared afterwards so that a later right click opens its menu
        // without picking anything.
        menus.choose = title;
        ASSERT_TRUE(clicks->rightMouseDown(event(at(app))));
        menus.choose.clear();
    }
    // Builds the menu from the selection alone. No click is made and the presenter is not
    // involved, so menus.shown does not grow.
    Titles menuFor(const LMAppRef& app) {
        view->selectCoords(view->coordsOfApp(app.get()));
        return menuTitles(commands->contextualMenu());
    }
    bool isExcluded(const LMAppRef& app) const {
        const AppList& excluded = catalog->excludedApps1D();
        return std::find(excluded.begin(), excluded.end(), app) != excluded.end();
    }
    // The cell is looked up again for the release, so both halves of the click aim at wherever the
    // application is at that moment.
    void click(const LMAppRef& app, std::uint64_t flags) {
        clicks->mouseDown(event(at(app), flags));
        clicks->mouseUp(event(at(app), flags));
    }

public:  // the tables of cases name these by member pointer
    LMAppRef mail, notes, chess;

protected:
    FakeMenuPresenter menus;
    FakeAlerts alerts;
    // Members are destroyed in reverse order: clicks goes before the commands it was given, and
    // commands before the menus and alerts it was given.
    std::unique_ptr<GridCommands> commands;
    std::unique_ptr<GridClicks> clicks;
};

TEST_F(GridCommandsTest, MenuContentsPerGroupAndState) {
    struct Case {
        const char* what;
        std::int64_t group;
        LMAppRef GridCommandsTest::*app;
        std::string remover;
        bool hidden;
        Titles expected;
    };
    // The rows follow from SetUp. Mail is the running favourite, so its menus end in Hide or Show
    // and Quit and never offer Add Favorite. Notes and Chess are neither, so they get the two Add
    // entries and no process entries.
    const Case cases[] = {
        {"a favourite in the favourites", AppGroup::Favorites, &GridCommandsTest::mail, "", false,
         {"Move to New Group", "Remove Favorite", "-", "Show in File Manager", "-", "Hide", "Quit"}},
        {"an included non-favourite with a remover", AppGroup::Included, &GridCommandsTest::notes, "Software", false,
         {"Exclude", "-", "Add Favorite", "Add Favorite in New Group", "-", "Show in File Manager", "-",
          "Send to Software"}},
        {"an excluded application", AppGroup::Excluded, &GridCommandsTest::chess, "", false,
         {"Include", "-", "Add Favorite", "Add Favorite in New Group", "-", "Show in File Manager"}},
        {"a favourite outside the favourites has no Add entries", AppGroup::Total, &GridCommandsTest::mail, "", false,
         {"Exclude", "-", "Show in File Manager", "-", "Hide", "Quit"}},
        {"the Running group never offers the remover", AppGroup::Running, &GridCommandsTest::mail, "Software", true,
         {"Exclude", "-", "Show in File Manager", "-", "Show", "Quit"}},
    };
    for (const Case& c : cases) {
        prefs.setString("appRemoverName", c.remover);
        // Cleared for each row so that a Mail hidden by one row cannot turn Hide into Show in
        // another.
        workspace.hiddenPaths.clear();
        if (c.hidden) workspace.hiddenPaths.insert(mail->path());
        show(c.group);
        EXPECT_EQ(menuFor(this->*c.app), c.expected) << c.what;
    }
}

TEST_F(GridCommandsTest, NothingSelectedGivesNoMenu) {
    show(AppGroup::Included);
    view->selectCoords(Coords::empty());
    EXPECT_TRUE(commands->contextualMenu().empty());
    // The point lies left of and below the view, so no cell is under it: the click reports that it
    // was not handled and nothing reaches the presenter.
    EXPECT_FALSE(clicks->rightMouseDown(event(Point{-5, -5})));
    EXPECT_TRUE(menus.shown.empty());
}

TEST_F(GridCommandsTest, RightClickBeforeAnyMovementOpensTheMenuOfTheIconUnderIt) {
    show(AppGroup::Total);
    host.screenOffset = Point{100, 200};
    // With nothing selected beforehand, the menu that opens can only come from a selection made by
    // the right click itself.
    ASSERT_TRUE(view->selectedCoords().isEmpty());
    ASSERT_TRUE(clicks->rightMouseDown(event(at(notes))));
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menuTitles(menus.shown[0]).front(), "Exclude");
    // The presenter gets screen coordinates: the clicked point plus the host's offset, here 100 in
    // x and 200 in y.
    EXPECT_EQ(menus.points[0], (Point{at(notes).x + 100, at(notes).y + 200}));
    // Super with the left button is the right click.
    ASSERT_TRUE(clicks->mouseDown(event(at(chess), ModifierFlag::Control)));
    ASSERT_EQ(menus.shown.size(), 2u);
    // Chess is excluded, so Include as the first title proves that the second click moved the
    // selection from Notes to Chess.
    EXPECT_EQ(menuTitles(menus.shown[1]).front(), "Include");
}

TEST_F(GridCommandsTest, ExcludeThenIncludeFromTheMenuWithAPuffWhereTheIconLeaves) {
    show(AppGroup::Included);
    // Taken before the command, because Notes has no cell in the Included group once it is
    // excluded.
    const Point cell = at(notes);
    choose(notes, "Exclude");
    EXPECT_TRUE(isExcluded(notes));
    ASSERT_EQ(host.poofs.size(), 1u);  // the centre of its cell
    EXPECT_EQ(host.poofs[0], cell);

    show(AppGroup::Excluded);
    const Point place = at(notes);
    choose(notes, "Include");
    EXPECT_FALSE(isExcluded(notes));
    // Still one puff and not two, because show cleared the record of the first.
    ASSERT_EQ(host.poofs.size(), 1u);
    EXPECT_EQ(host.poofs[0], place);
}

TEST_F(GridCommandsTest, FavouriteCommands) {
    show(AppGroup::Total);
    // Mail is already bunch 0 of the favourites, so Notes joins it there and no second bunch
    // appears.
    choose(notes, "Add Favorite");
    ASSERT_EQ(catalog->userApps().size(), 1u);
    EXPECT_EQ(catalog->userApps()[0], (AppList{mail, notes}));
    choose(chess, "Add Favorite in New Group");
    ASSERT_EQ(catalog->userApps().size(), 2u);
    EXPECT_EQ(catalog->userApps()[1], (AppList{chess}));

    show(AppGroup::Favorites);
    choose(mail, "Move to New Group");
    ASSERT_EQ(catalog->userApps().size(), 3u);
    EXPECT_EQ(catalog->userApps()[2], (AppList{mail}));
    // Chess was alone in bunch 1, so removing it removes the bunch too. Mail's bunch moves up from
    // index 2 to 1, which leaves Notes and then Mail.
    choose(chess, "Remove Favorite");
    EXPECT_EQ(catalog->userApps(), (AppColumns{{notes}, {mail}}));
}

TEST_F(GridCommandsTest, ProcessCommandsAndReveal) {
    show(AppGroup::Running);
    choose(mail, "Hide");
    choose(mail, "Quit");
    // The menu offers Show in place of Hide only for a hidden application, so Mail is marked
    // hidden before that title is chosen.
    workspace.hiddenPaths.insert(mail->path());
    choose(mail, "Show");
    choose(mail, "Show in File Manager");
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"hide 100", "quit 100", "show 100", "reveal " + mail->path()}));
}

TEST_F(GridCommandsTest, ShiftClickPerGroup) {
    struct Case {
        const char* what;
        std::int64_t group;
        // A member pointer and not the application itself, because SetUp assigns mail, notes and
        // chess anew before each row and the target must be read after that.
        LMAppRef GridCommandsTest::*app;
        bool excludedAfter;
        bool favouriteAfter;
        bool puff;
    };
    const Case cases[] = {
        {"Included: excludes with a puff", AppGroup::Included, &GridCommandsTest::notes, true, false, true},
        {"Total: excludes with a puff, the icon stays", AppGroup::Total, &GridCommandsTest::notes, true, false, true},
        {"Excluded: includes with a puff", AppGroup::Excluded, &GridCommandsTest::chess, false, false, true},
        {"Favorites: removes the favourite", AppGroup::Favorites, &GridCommandsTest::mail, false, false, false},
        {"Running: only redraws", AppGroup::Running, &GridCommandsTest::mail, false, true, false},
    };
    for (const Case& c : cases) {
        SetUp();  // the same catalog state for every row
        show(c.group);
        const LMAppRef target = this->*c.app;
        // Kept from before the click: in the Included and Excluded groups the icon leaves the
        // grid, and the puff is expected where it was.
        const Point where = at(target);
        click(target, ModifierFlag::Shift);
        EXPECT_EQ(isExcluded(target), c.excludedAfter) << c.what;
        const AppList& favourites = catalog->userApps1D();
        EXPECT_EQ(std::find(favourites.begin(), favourites.end(), target) != favourites.end(), c.favouriteAfter) << c.what;
        EXPECT_EQ(host.poofs, c.puff ? std::vector<Point>{where} : std::vector<Point>{}) << c.what;
        EXPECT_EQ(host.hides, 0) << c.what;
        // In Total an excluded application stays listed, so its cell must still be the one that
        // was clicked.
        if (c.group == AppGroup::Total) { EXPECT_EQ(view->rectOfApp(target.get()), view->rectOfCoords(view->coordsOfPoint(where))); }
        // Puts back only which applications are excluded. A favourite removed by the row returns
        // through moveApp in the next SetUp.
        if (target == chess) catalog->excludeApp(chess);
        else catalog->includeApp(target);
    }
}

TEST_F(GridCommandsTest, CtrlClickRevealsInsteadOfLaunching) {
    show(AppGroup::Included);
    click(notes, ModifierFlag::Command);
    // The whole list is compared, so any further workspace call beside the reveal would fail here.
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"reveal " + notes->path()}));
    EXPECT_EQ(host.hides, 0);
}

TEST_F(GridCommandsTest, AppRemoverHandOffAndItsAlerts) {
    prefs.setString("appRemoverName", "Software");
    prefs.setString("appRemoverBundleIdentifier", "org.gnome.Software.desktop");
    show(AppGroup::Included);

    // No path is registered for the identifier yet, so the command stops at the first alert and
    // hands nothing to the workspace.
    choose(notes, "Send to Software");  // not installed
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].messageText, "Cannot locate the app remover called \"Software\".");
    EXPECT_EQ(alerts.shown[0].informativeText, "Please open Lumo's preferences and choose a different app remover.");
    EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string>{"Ok"}));
    EXPECT_TRUE(workspace.calls.empty());

    workspace.applicationsByIdentifier["org.gnome.Software.desktop"] = "/usr/share/applications/org.gnome.Software.desktop";
    // The remover can now be found but refuses the file: the call is recorded and the second alert
    // reports the failure.
    workspace.openWithIdentifierResult = false;
    choose(notes, "Send to Software");
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].messageText, "Sending \"Notes\" to the app remover \"Software\" was not successful.");
    EXPECT_EQ(alerts.shown[1].informativeText, "");
    EXPECT_EQ(workspace.calls, (std::vector<std::string>{"openWith " + notes->path() + " org.gnome.Software.desktop"}));

    workspace.openWithIdentifierResult = true;
    choose(notes, "Send to Software");
    EXPECT_EQ(alerts.shown.size(), 2u);  // no alert when the remover took it
    // One call from the refused attempt and one from this one.
    EXPECT_EQ(workspace.calls.size(), 2u);
}

}  // namespace
}  // namespace lumo::testing
