// The icons a grid asks for: the records on screen load before the rest of the
// catalog, and every record keeps its icon at the size its group draws it (in
// device pixels), not at the largest icon size; a group drawn larger loads its
// records' icons again at that size, the others keep theirs.

#include <algorithm>

#include "fakes/GridFixture.h"
#include "catalog/IconLoader.h"
#include "catalog/LMAppManager.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeIconProvider.h"

namespace lumo::testing {
namespace {

class IconDemandTest : public GridFixture {
protected:
    IconDemandTest() {
        services->fileSystem = &fileSystem;
        services->iconProvider = &iconProvider;
        frameFollowsPanel = true;
        host.maxSize = {320, 220};  // far too small for hundreds of icons: they scroll at 16 points
        IconLoader::sharedIconLoader().setDrawnIconSize(0);
    }
    ~IconDemandTest() override {
        drainIconQueue();
        IconLoader::sharedIconLoader().setDrawnIconSize(0);
    }
    // `count` records whose entry files exist, as a scan leaves them.
    AppList installedApps(std::size_t count, const std::string& prefix = "App") {
        AppList list;
        for (std::size_t i = 0; i < count; ++i)
            list.push_back(catalog->appForPath(folder.write("apps/" + prefix + std::to_string(i) + ".desktop", "[Desktop Entry]\n")));
        return list;
    }
    void drainIconQueue() {
        loop.runUntil([] { return IconLoader::sharedIconLoader().queue().operationCount() == 0; });
        loop.runPending();
    }

    FakeFileSystem fileSystem;
    FakeIconProvider iconProvider;
};

TEST_F(IconDemandTest, TheRecordsOnScreenLoadFirst) {
    const AppList all = installedApps(400);
    scanFound({all});
    makeView(AppGroup::TotalFlat);
    ASSERT_TRUE(view->isScrollable());
    view->scrollToEnd(true);  // the last rows on screen: the records the catalog lists last
    const AppList onScreen = view->appsOnScreen();
    ASSERT_FALSE(onScreen.empty());
    ASSERT_LT(onScreen.size(), all.size() / 2);
    ASSERT_EQ(std::count(onScreen.begin(), onScreen.end(), all.front()), 0);

    // The workers hold at the provider's gate: the loads they hold are the first queued.
    iconProvider.closeGate();
    catalog->loadAllIconsPrioritizingGroup(AppGroup::TotalFlat);
    const int workers = int(IconLoader::kMaxConcurrentLoads);
    ASSERT_TRUE(loop.runUntil([&] { return iconProvider.active() == workers; }));
    const std::vector<std::string> first = iconProvider.started();
    iconProvider.openGate();
    drainIconQueue();
    ASSERT_EQ(first.size(), std::size_t(workers));
    for (const std::string& path : first)
        EXPECT_TRUE(std::any_of(onScreen.begin(), onScreen.end(), [&](const LMAppRef& app) { return app->path() == path; }))
            << path << " loaded before the records on screen";
    EXPECT_EQ(iconProvider.started().size(), all.size()) << "then every other record, each once";
    for (const LMAppRef& app : all) EXPECT_TRUE(app->hasLoadedIcon()) << app->path();
}

TEST_F(IconDemandTest, IconsAreHeldAtTheSizeTheirGroupDrawsThemAndReloadedWhenAGroupDrawsThemLarger) {
    struct Case {
        const char* what;
        double scale;
    };
    for (const Case& c : {Case{"an ordinary screen", 1.0}, Case{"a screen of two pixels per point", 2.0}}) {
        SCOPED_TRACE(c.what);
        host.scale = c.scale;
        const AppList all = installedApps(400, c.scale == 1 ? "One" : "Two");
        scanFound({all});
        makeView(AppGroup::TotalFlat);
        ASSERT_EQ(view->iconWidth(), LMIconView::kMinimumIconWidth);
        catalog->loadAllIconsPrioritizingGroup(AppGroup::TotalFlat);
        drainIconQueue();
        const int small = int(LMIconView::kMinimumIconWidth * c.scale);
        for (const LMAppRef& app : all) ASSERT_EQ(app->heldIconSize(), small) << app->path();
        EXPECT_EQ(all.front()->colorSortParams().iconSize, 64u) << "the largest icon size stays the analysis's";

        // Three excluded applications make a small group, drawn at the largest icons.
        const AppList few(all.begin(), all.begin() + 3);
        for (const LMAppRef& app : few) catalog->excludeApp(app);
        view->setGroupToShow(AppGroup::ExcludedFlat);
        ASSERT_EQ(view->iconWidth(), 64u);
        drainIconQueue();
        const int large = int(std::min(64.0 * c.scale, 128.0));
        for (const LMAppRef& app : few) {
            ASSERT_EQ(app->heldIconSize(), large) << app->path();
            const std::uint8_t* centre = app->icon()->bitmap()->pixel(large / 2, large / 2);
            EXPECT_EQ(centre[0], 200);
            EXPECT_EQ(centre[3], 255);
        }
        EXPECT_EQ(all[3]->heldIconSize(), small) << "records the small group does not show keep their size";

        // Back to the large group: the larger icons stay, nothing loads again.
        const std::size_t loads = iconProvider.started().size();
        view->setGroupToShow(AppGroup::TotalFlat);
        drainIconQueue();
        EXPECT_EQ(iconProvider.started().size(), loads);
        EXPECT_EQ(few.front()->heldIconSize(), large);
        view.reset();
    }
}

}  // namespace
}  // namespace lumo::testing
