// The menu shared by the gear button and the tray item, its commands, and quitting.

#include <gtest/gtest.h>

#include <fstream>

#include "catalog/CatalogResources.h"
#include "fakes/FakeStatusBar.h"
#include "shell/ControllerFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// The titles of a menu, "-" for a separator, "(dimmed)" after a disabled item.
std::vector<std::string> titles(const Menu& menu) {
    // A separator gives "-" whatever its title or enabled flag holds, so two groups joined badly
    // would show up as "-", "-" in a compared list.
    std::vector<std::string> out;
    for (const MenuItem& item : menu)
        out.push_back(item.separator ? "-" : item.title + (item.enabled ? "" : " (dimmed)"));
    return out;
}

// Returns a reference into the menu passed in, so that menu has to live as long as the result is
// used. A temporary menu is fine when the item is used in the same statement, as in
// itemTitled(controller->statusItemMenu(), title).action(). With equal titles the first one wins.
const MenuItem& itemTitled(const Menu& menu, const std::string& title) {
    for (const MenuItem& item : menu)
        if (item.title == title) return item;
    // After a miss the reference still needs an object that outlives the call, hence the static
    // one. ADD_FAILURE marks the test as failed but lets it go on.
    static const MenuItem none;
    ADD_FAILURE() << "no item " << title;
    return none;
}

class ControllerMenuTest : public LMControllerTest {
protected:
    // A resources folder of this test's own, with or without the user guide.
    void useResources(bool withUserGuide) {
        // Creating the folder again keeps what is already in it. A guide written by an earlier
        // call therefore stays unless the caller removes the folder, even when withUserGuide is
        // false.
        std::string folder = temp.file("resources");
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the folder is handed over.
        if (withUserGuide) std::ofstream(folder + "/Lumo User Guide.pdf") << "%PDF-1.4\n";
        setResourceFolder(folder);
    }
};

// Each row sets the windows on offer, the guide and the two addresses, then compares the whole
// menu as one list. That catches a wrong order or a stray separator as well as a missing item.
TEST_F(ControllerMenuTest, TheMenuHoldsOnlyWhatThisBuildCanDoInItsOrder) {
    struct Case {
        const char* what;
        std::set<ShellWindow> provided;
        bool userGuide;
        const char* homePage;
        const char* feedback;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing beside the panel: no empty groups, no doubled separators",
         {}, false, "", "",
         {"Show/Hide Lumo", "-", "Rescan Applications", "-", "Quit Lumo"}},
        {"every window, the guide and both addresses",
         {ShellWindow::About, ShellWindow::Preferences, ShellWindow::Exclusions, ShellWindow::Welcome},
         true, "https://lumo.example/", "https://lumo.example/issues",
         {"Show/Hide Lumo", "-", "About Lumo", "-", "Preferences…", "Rescan Applications",
          "Exclude Applications…", "-", "Welcome to Lumo", "Lumo User Guide", "Lumo Website", "Send Feedback…",
          "-", "Quit Lumo"}},
        {"About alone, and the feedback page without a website",
         {ShellWindow::About}, false, "", "https://lumo.example/issues",
         {"Show/Hide Lumo", "-", "About Lumo", "-", "Rescan Applications", "-", "Send Feedback…", "-",
          "Quit Lumo"}},
    };
    for (const Case& c : cases) {
        windows.provided = c.provided;
        useResources(c.userGuide);
        prefs.setString("homePageURL", c.homePage);
        prefs.setString("feedbackURL", c.feedback);
        // The menu is asked for again in each round, after the settings have changed, so one
        // controller has to answer for all three rows.
        EXPECT_EQ(titles(controller->statusItemMenu()), c.expected) << c.what;
        // The second row leaves the guide on disk. Without this removal the third row, which
        // expects no "Lumo User Guide", would still find it.
        std::filesystem::remove_all(temp.file("resources"));
    }
}

// Two windows are opened before the menu is asked for, and the other two stay closed as a check
// that dimming goes by window and not by menu.
TEST_F(ControllerMenuTest, AWindowAlreadyOpenIsDimmedInTheMenu) {
    windows.provideAll();
    windows.open(ShellWindow::Preferences);
    windows.open(ShellWindow::Welcome);
    Menu menu = controller->statusItemMenu();
    EXPECT_FALSE(itemTitled(menu, "Preferences…").enabled);
    EXPECT_FALSE(itemTitled(menu, "Welcome to Lumo").enabled);
    EXPECT_TRUE(itemTitled(menu, "About Lumo").enabled);
    EXPECT_TRUE(itemTitled(menu, "Exclude Applications…").enabled);
}

TEST_F(ControllerMenuTest, ChosenItemsOpenTheirWindowOrAddressFromTheBackground) {
    windows.provideAll();
    useResources(true);
    prefs.setString("homePageURL", "https://lumo.example/");
    prefs.setString("feedbackURL", "https://lumo.example/issues");
    // With Lumo inactive, the item for About has to activate the application itself, which the
    // count of 1 shows. The count is read before the other actions run, so they cannot add to it.
    application.active = false;
    Menu menu = controller->statusItemMenu();

    itemTitled(menu, "About Lumo").action();
    EXPECT_EQ(application.activations, 1) << "About comes to the front with Lumo";
    itemTitled(menu, "Exclude Applications…").action();
    itemTitled(menu, "Lumo User Guide").action();
    itemTitled(menu, "Lumo Website").action();
    itemTitled(menu, "Send Feedback…").action();
    EXPECT_EQ(windows.opened, (std::vector<ShellWindow>{ShellWindow::About, ShellWindow::Exclusions}));
    // The guide goes out through the same call as the two web addresses, as a plain path in the
    // resources folder rather than a file: URL. The list also fixes the order in which the items
    // were chosen.
    EXPECT_EQ(application.openedURLs, (std::vector<std::string>{temp.file("resources") + "/Lumo User Guide.pdf",
                                                                "https://lumo.example/",
                                                                "https://lumo.example/issues"}));
    EXPECT_EQ(application.terminations, 0);
}

TEST_F(ControllerMenuTest, AnAddressThatCannotBeOpenedIsAnAlertThatSaysWhy) {
    useResources(true);
    prefs.setString("homePageURL", "https://lumo.example/");
    prefs.setString("feedbackURL", "https://lumo.example/issues");
    struct Case {
        const char* item;
        const char* message;
    } cases[] = {{"Lumo User Guide", "The Lumo User Guide cannot be opened."},
                 {"Lumo Website", "Lumo's website cannot be opened."},
                 {"Send Feedback…", "The page for feedback cannot be opened."}};
    // Every item is chosen twice, first with opening set to fail and then to succeed. The alerts
    // are cleared once per item, so the second check still expects the 1 from the failure.
    for (const Case& c : cases) {
        alerts.shown.clear();
        // The reason given here has to reach the alert's informative text word for word, while the
        // message text names what was being opened.
        application.openResult = OpenResult::noApplication("No application is set to open PDF documents.");
        itemTitled(controller->statusItemMenu(), c.item).action();
        ASSERT_EQ(alerts.shown.size(), 1u) << c.item << ": one alert for one attempt";
        EXPECT_EQ(alerts.shown[0].messageText, c.message);
        EXPECT_EQ(alerts.shown[0].informativeText, "No application is set to open PDF documents.");

        application.openResult = OpenResult::opened();
        itemTitled(controller->statusItemMenu(), c.item).action();
        EXPECT_EQ(alerts.shown.size(), 1u) << c.item << ": no alert once it opens";
    }
}

// A row has an empty list of answers where no question is expected. In the other two rows the
// answer is the index of the button: 0 is "Quit" and 1 is "Don't Quit".
TEST_F(ControllerMenuTest, QuitAsksOnlyWhenNothingElseBringsThePanelBack) {
    struct Case {
        const char* what;
        bool showIconInDock;
        bool trayItem;
        std::deque<int> answers;
        bool asked;
        bool quits;
    } cases[] = {
        {"reachable from docks and menus", true, false, {}, false, true},
        {"reachable from the tray", false, true, {}, false, true},
        {"no other way back: Quit", false, false, {0}, true, true},
        {"no other way back: Don't Quit", false, false, {1}, true, false},
    };
    for (const Case& c : cases) {
        prefs.setBool("showIconInDock", c.showIconInDock);
        // Declared before the controller that gets its address, so it is destroyed after it at the
        // end of each round.
        FakeStatusBar tray;
        tray.available = c.trayItem;
        // A new controller per row goes through start-up with that row's settings. It shares the
        // panel, hot keys and preferences with the fixture's own controller.
        LMController quitting(catalog(), *panel, application, &hotKeys, prefs);
        quitting.setAlerts(&alerts);
        quitting.setShellWindows(&windows);
        quitting.setStatusBar(&tray, nullptr);
        quitting.awakeFromNib();
        quitting.applicationWillFinishLaunching();
        // Confirms the row's premise first: whether a tray item exists is what the quit question
        // is meant to depend on.
        ASSERT_EQ(quitting.appStatusItem() != nullptr, c.trayItem) << c.what;
        // Cleared after start-up, so that the alerts and terminations counted below come from the
        // quit command.
        alerts.shown.clear();
        alerts.answers = c.answers;
        application.terminations = 0;

        quitting.statusItemMenu().back().action();  // "Quit Lumo"
        ASSERT_EQ(alerts.shown.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(alerts.shown[0].messageText, "Are you sure you want to quit Lumo?");
            EXPECT_EQ(alerts.shown[0].informativeText, "");
            EXPECT_EQ(alerts.shown[0].buttons, (std::vector<std::string>{"Quit", "Don't Quit"}));
        }
        EXPECT_EQ(application.terminations, c.quits ? 1 : 0) << c.what;
    }
}

// Goes through quitApp directly instead of the menu item. Preferences has to be closed by the time
// the call returns, with a single termination requested.
TEST_F(ControllerMenuTest, QuitClosesThePreferencesFirst) {
    windows.provideAll();
    windows.open(ShellWindow::Preferences);
    controller->quitApp();
    EXPECT_FALSE(windows.isVisible(ShellWindow::Preferences));
    EXPECT_EQ(application.terminations, 1);
}

}  // namespace
}  // namespace lumo
