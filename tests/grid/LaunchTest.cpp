// Launching from the grid: Return and Enter, the invalid-path branch, the
// detached launch and hiding the panel.

#include "InstalledAppsFixture.h"
#include "fakes/NotificationRecorder.h"

namespace lumo::testing {
namespace {

using LaunchTest = InstalledAppsFixture;

// Follows a launch from a key event, or a direct launchApp call, to the launches the fake
// workspace records. Records from installed() have a file and a checked path, so they launch;
// records that skipped it take the invalid-path branch. Hiding can be read from host.hides as soon
// as the call returns, but the launch itself goes through the loop. Tests therefore wait with
// launchedOnce, or run the loop before they state that nothing was launched.
TEST_F(LaunchTest, ReturnWithOneMatchEmptiesTheFilterLaunchesAndHides) {
    const LMAppRef safari = installed("Safari");
    scanFound({{safari, installed("Preview"), installed("Mail")}});
    makeView(AppGroup::TotalFlat);
    type(U"sa");
    // Created after the typing, so it counts only the change that Return makes by emptying the
    // filter.
    NotificationRecorder filter({kFilterStringChangedNotification});

    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return)));

    EXPECT_EQ(host.hides, 1);  // at once, not after the launch
    EXPECT_EQ(view->filterSubstring(), "");
    EXPECT_EQ(filter.count(kFilterStringChangedNotification), 1u);
    EXPECT_TRUE(launchedOnce(safari->path()));
    EXPECT_TRUE(workspace.launches()[0].documents.empty());
}

TEST_F(LaunchTest, EnterLaunchesLikeReturn) {
    const LMAppRef mail = installed("Mail");
    scanFound({{installed("Safari"), mail}});
    makeView(AppGroup::TotalFlat);
    // Only Mail contains an m, so Enter has a single match to launch.
    type(U"m");
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Enter)));
    EXPECT_TRUE(launchedOnce(mail->path()));
}

TEST_F(LaunchTest, ReturnOnAnEmptyFilterLaunchesOnlyTheGroupsOnlyApplication) {
    const LMAppRef only = installed("Terminal");
    scanFound({{only, installed("Xterm")}});
    makeView(AppGroup::TotalFlat);
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return)));
    // Return is still handled with two records and no filter, but it has no single candidate to
    // launch.
    EXPECT_EQ(host.hides, 0);

    // The new scan replaces the list under the same view, leaving one record in the group.
    scanFound({{only}});
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return)));
    EXPECT_EQ(host.hides, 1);
    EXPECT_TRUE(launchedOnce(only->path()));
}

TEST_F(LaunchTest, PasteboardFilesBecomeTheDocuments) {
    const LMAppRef preview = installed("Preview");
    scanFound({{preview}});
    makeView(AppGroup::TotalFlat);
    LaunchPasteboard pasteboard;
    pasteboard.fileNames = std::vector<std::string>{"/tmp/picture.png"};
    view->launchApp(preview, &pasteboard);
    // An ASSERT, because the next line reads launches()[0].
    ASSERT_TRUE(launchedOnce(preview->path()));
    EXPECT_EQ(workspace.launches()[0].documents, (std::vector<std::string>{"/tmp/picture.png"}));
    EXPECT_EQ(host.hides, 1);
}

TEST_F(LaunchTest, AnInvalidPathOutsideTheFavouritesIsOnlyLogged) {
    const LMAppRef gone = app("Gone");  // never found on disk
    scanFound({{gone}});
    makeView(AppGroup::TotalFlat);
    view->launchApp(gone, nullptr);
    EXPECT_TRUE(log.contains("Invalid application path: " + gone->path()));
    EXPECT_EQ(host.hides, 0);
    // Gives a detached launch the chance to arrive, so the empty list below means something.
    loop.runPending();
    EXPECT_TRUE(workspace.launches().empty());
}

TEST_F(LaunchTest, AMovedFavouriteStartsASearchForTheFavouritesInstead) {
    // Same name as the installed record but another path, and it never went through installed().
    const LMAppRef moved = catalog->appForPath(folder.file("old/Safari.desktop"));
    const LMAppRef found = installed("Safari");
    scanFound({{found}});
    catalog->moveAppToNewBunch(moved, AppGroup::Favorites, kAtEnd);
    makeView(AppGroup::Favorites);
    ASSERT_EQ(view->cellAt(0, 0).app, moved);

    view->launchApp(moved, nullptr);

    EXPECT_EQ(host.hides, 0);
    EXPECT_FALSE(log.contains("Invalid application path"));
    ASSERT_FALSE(catalog->userApps().empty());
    // The loop has not run since launchApp, so the favourite was already replaced by the record
    // found when the call returned.
    EXPECT_EQ(catalog->userApps()[0][0], found);
    loop.runPending();
    EXPECT_TRUE(workspace.launches().empty());
}

TEST_F(LaunchTest, ReturnAmongSeveralMatchesLaunchesTheOneNamedExactly) {
    const LMAppRef xterm = installed("XTerm"), uxterm = installed("UXTerm"), vim = installed("Vim"),
                   gvim = installed("GVim");
    // Each longer name stands before the name it contains, so taking the first match would launch
    // the wrong one.
    scanFound({{uxterm, xterm, gvim, vim}});
    struct Case {
        const char* what;
        std::u32string typed;
        bool exactNameSetting;
        LMAppRef launched;  // none: Return only restarts the timer
    };
    const Case cases[] = {
        {"xterm inside uxterm", U"xterm", true, xterm},
        {"vim inside gvim, in any case", U"VIM", true, vim},
        {"no name is exactly term", U"term", true, nullptr},
        {"the setting turns it off", U"xterm", false, nullptr},
    };
    for (const Case& c : cases) {
        prefs.setBool("launchExactNameMatch", c.exactNameSetting);
        makeView(AppGroup::TotalFlat);
        // launchedOnce wants exactly one launch in the record, so those of earlier cases must go.
        workspace.clearLaunches();
        host.clearRecords();
        type(c.typed);
        EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return))) << c.what;
        if (c.launched) {
            EXPECT_TRUE(launchedOnce(c.launched->path())) << c.what;
            EXPECT_EQ(view->filterSubstring(), "") << c.what;
            EXPECT_EQ(host.hides, 1) << c.what;
        } else {
            // The condition never holds, so the loop runs for the whole 0.1 and a stray launch
            // would show.
            loop.runUntil([] { return false; }, 0.1);
            EXPECT_TRUE(workspace.launches().empty()) << c.what;
            EXPECT_EQ(host.hides, 0) << c.what;
        }
        loop.advance(2);
    }
}

}  // namespace
}  // namespace lumo::testing
