// Launching from the grid: Return and Enter, the invalid-path branch, the
// detached launch and hiding the panel.

#include "GridFixture.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"

namespace lumo::testing {
namespace {

class LaunchTest : public GridFixture {
protected:
    LaunchTest() {
        services->fileSystem = &fileSystem;
        services->iconProvider = &iconProvider;
    }
    // A record whose file exists and has been checked, as a scan leaves it.
    LMAppRef installed(const std::string& name) {
        const std::string path = folder.write("apps/" + name + ".desktop", "[Desktop Entry]\n");
        LMAppRef record = catalog->appForPath(path);
        record->setIconParameters(catalog->iconParametersFromPreferences());
        EXPECT_TRUE(loop.runUntil([&] { return record->loadedIcon() != LMApp::dotImage(); }));
        return record;
    }
    bool launchedOnce(const std::string& path) {
        if (!loop.runUntil([&] { return !workspace.launches().empty(); })) return false;
        const auto launches = workspace.launches();
        return launches.size() == 1 && launches[0].appPath == path;
    }
    FakeFileSystem fileSystem;
    FakeIconProvider iconProvider;
};

TEST_F(LaunchTest, ReturnWithOneMatchEmptiesTheFilterLaunchesAndHides) {
    const LMAppRef safari = installed("Safari");
    scanFound({{safari, installed("Preview"), installed("Mail")}});
    makeView(AppGroup::TotalFlat);
    type(U"sa");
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
    type(U"m");
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Enter)));
    EXPECT_TRUE(launchedOnce(mail->path()));
}

TEST_F(LaunchTest, ReturnOnAnEmptyFilterLaunchesOnlyTheGroupsOnlyApplication) {
    const LMAppRef only = installed("Terminal");
    scanFound({{only, installed("Xterm")}});
    makeView(AppGroup::TotalFlat);
    EXPECT_TRUE(view->handleKeyDown(key(KeyCharacter::Return)));
    EXPECT_EQ(host.hides, 0);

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
    loop.runPending();
    EXPECT_TRUE(workspace.launches().empty());
}

TEST_F(LaunchTest, AMovedFavouriteStartsASearchForTheFavouritesInstead) {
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
    EXPECT_EQ(catalog->userApps()[0][0], found);
    loop.runPending();
    EXPECT_TRUE(workspace.launches().empty());
}

}  // namespace
}  // namespace lumo::testing
