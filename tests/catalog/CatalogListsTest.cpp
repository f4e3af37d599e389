// The catalog's lists: one record per path, the group numbers, conversions,
// counts, sorting and the derived lists.

#include <gtest/gtest.h>

#include "fakes/CatalogFixture.h"
#include "fakes/ChangeCounter.h"

namespace lumo::testing {
namespace {

class CatalogLists : public CatalogFixture {
protected:
    // Columns of records made from names: {{"Mail", "Safari"}, {"Terminal"}} under /c<i>/.
    AppColumns columns(const std::vector<std::vector<std::string>>& names) {
        AppColumns out;
        for (std::size_t c = 0; c < names.size(); ++c) {
            AppList column;
            // Records come from the catalog itself, so app() with the same column and name later
            // returns the very same one and they can be compared directly.
            for (const std::string& n : names[c]) column.push_back(catalog().appForPath(at(c, n)));
            out.push_back(column);
        }
        return out;
    }
    // The column number is part of the folder, so at(1, "c") is /c1/c.app and equal names in two
    // columns are still two apps.
    static std::string at(std::size_t column, const std::string& name) {
        return "/c" + std::to_string(column) + "/" + name + ".app";
    }
    LMAppRef app(std::size_t column, const std::string& name) { return catalog().appForPath(at(column, name)); }
};

TEST_F(CatalogLists, OnePathOneRecord) {
    LMAppManager& cat = catalog();
    LMAppRef mail = cat.appForPath("/Applications/Mail.app");
    EXPECT_EQ(cat.appForPath("/Applications/Mail.app"), mail);
    EXPECT_EQ(cat.appForPath("/Applications/Mail.app/"), mail);
    // The trailing slash and the parent step are resolved before the lookup, so these spellings
    // all lead to one record.
    EXPECT_EQ(cat.appForPath("/Applications/Utilities/../Mail.app"), mail);
    EXPECT_NE(cat.appForPath("/Applications/mail.app"), mail);
    // Mail.app and mail.app are two records because case counts in paths; the other spellings
    // added none.
    EXPECT_EQ(cat.everythingSet().size(), 2u);
}

TEST_F(CatalogLists, GroupNumbersNameTheLists) {
    LMAppManager& cat = catalog();
    struct Case {
        std::int64_t group;
        const void* list;
        bool twoD;
    };
    // The addresses of the lists are compared, not their contents. All of them are empty here, so
    // a comparison by content could not tell one group from another.
    const Case cases[] = {
        {0, &cat.runningApps(), false},   {1, &cat.includedApps(), true}, {2, &cat.includedApps1D(), false},
        {3, &cat.excludedApps(), true},   {4, &cat.excludedApps1D(), false}, {5, &cat.allApps(), true},
        {6, &cat.allApps1D(), false},     {7, &cat.missingApps(), false}, {8, &cat.userApps(), true},
        {9, &cat.userApps1D(), false},
    };
    for (const Case& c : cases) {
        AppArray list = cat.appArrayForGroup(c.group);
        EXPECT_EQ(list.identity(), c.list) << c.group;
        // The columns pointer is tested because is2D() says false for an empty 2-D list, as the
        // last check shows.
        EXPECT_EQ(list.columns != nullptr, c.twoD) << c.group;
        EXPECT_EQ(cat.groupForAppArray(list), c.group);
    }
    EXPECT_TRUE(cat.appArrayForGroup(10).isNull());
    EXPECT_TRUE(cat.appArrayForGroup(-1).isNull());
    AppList other;
    // A list the catalog does not own has no group, even though its content equals that of the
    // empty lists inside.
    EXPECT_EQ(cat.groupForAppArray(&other), -1);
    EXPECT_EQ(cat.groupForAppArray(nullptr), -1);
    EXPECT_FALSE(cat.appArrayForGroup(AppGroup::Total).is2D()) << "an empty 2-D list counts as flat";
}

TEST_F(CatalogLists, ConversionsAndCounts) {
    LMAppManager& cat = catalog();
    // Empty input gives no value at all rather than an empty result, so callers have to test
    // before they dereference.
    EXPECT_FALSE(LMAppManager::pathArraysFromAppArrays({}).has_value());
    EXPECT_FALSE(cat.appArraysFromPathArrays({}).has_value());
    EXPECT_FALSE(LMAppManager::mutableDuplicateAppArray(AppList{}).has_value());
    // The slash after Y.app is gone when the paths come back, since they are taken from the
    // records and not from this input.
    PathColumns paths = {{"/a/X.app", "/a/Y.app/"}, {"/b/Z.app"}};
    std::optional<AppColumns> apps = cat.appArraysFromPathArrays(paths);
    ASSERT_TRUE(apps);
    EXPECT_EQ((*apps)[0][1], cat.appForPath("/a/Y.app"));
    EXPECT_EQ(*LMAppManager::pathArraysFromAppArrays(*apps),
              (PathColumns{{"/a/X.app", "/a/Y.app"}, {"/b/Z.app"}}));
    cat.setAllApps(*apps);
    EXPECT_EQ(cat.allAppsTotalCount(), 3u);
    EXPECT_EQ(cat.allAppsLongestArrayCount(), 2u);
    EXPECT_EQ(cat.allApps1D().size(), 3u);
    // The included lists are derived and have to be rebuilt after setAllApps before they are
    // counted. With nothing excluded, the longest column is again 2.
    cat.rebuildDependentApps();
    EXPECT_EQ(cat.includedAppsLongestArrayCount(), 2u);
}

TEST_F(CatalogLists, PathOrderKeepsFoldersTogetherNameOrderDoesNot) {
    LMAppManager& cat = catalog();
    LMAppRef mail = cat.appForPath("/Applications/Mail.app");
    LMAppRef calc = cat.appForPath("/Applications/Utilities/Calculator.app");
    struct Case {
        std::int64_t order;
        std::vector<LMAppRef> expected;
    };
    // Order 0 compares paths, so Mail.app comes before Utilities/Calculator.app; order 1 compares
    // names, so Calculator comes before Mail.
    for (const Case& c : {Case{0, {mail, calc}}, Case{1, {calc, mail}}}) {
        prefs.setInteger("groupContentsSortOrder", c.order);
        AppList list = {calc, mail};
        cat.sortArray(list);
        EXPECT_EQ(list, c.expected) << "order " << c.order;
    }
}

TEST_F(CatalogLists, NamesCompareWithoutRegardToCaseInUnicode) {
    LMAppManager& cat = catalog();
    AppList list;
    // The literal is split before the d because a hex escape takes in all hex digits that follow,
    // and d is one.
    for (const char* n : {"/x/\xC3\x96L.app", "/x/beta.app", "/x/\xC3\xB6" "d.app", "/x/Alpha.app"})
        list.push_back(cat.appForPath(n));
    cat.sortArray(list);
    // With case ignored the two umlauts are equal, so d against L decides. A plain byte comparison
    // would put the capital umlaut, and with it the last name, first.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Alpha", "beta", "\xC3\xB6" "d", "\xC3\x96L"}));
}

TEST_F(CatalogLists, ColourOrderIsStable) {
    LMAppManager& cat = catalog();
    prefs.setInteger("groupContentsSortOrder", 2);
    AppList list;
    // The names run downwards from 199, so falling back to name order would show. The list is long
    // because common sort implementations treat short ranges with insertion sort, which would hide
    // an unstable sort.
    for (int i = 0; i < 200; ++i) list.push_back(cat.appForPath("/x/" + std::to_string(199 - i) + ".app"));
    AppList before = list;
    cat.sortArray(list);
    EXPECT_EQ(list, before) << "equal colour values keep their order";
}

TEST_F(CatalogLists, FavouritesAndLaunchOrderAreNotSorted) {
    LMAppManager& cat = catalog();
    // Zed before Abe is the reverse of name order, in the running list as well as in the
    // favourites, so an unwanted sort of either would be seen.
    workspace.addRunning("/x/Zed.app");
    workspace.addRunning("/x/Abe.app");
    cat.moveApp(cat.appForPath("/x/Zed.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    cat.moveApp(cat.appForPath("/x/Abe.app"), AppGroup::Favorites, 0, kAtEnd);
    ASSERT_EQ(names(cat.runningApps()), (std::vector<std::string>{"Zed", "Abe"}));
    ChangeCounter counter(cat, {kRunningAppsKey, kUserAppsKey});
    cat.sortAllArrays();
    EXPECT_EQ(names(cat.runningApps()), (std::vector<std::string>{"Zed", "Abe"}));
    EXPECT_EQ(names(cat.userApps1D()), (std::vector<std::string>{"Zed", "Abe"}));
    EXPECT_EQ(counter.count(kRunningAppsKey), 0);
    EXPECT_EQ(counter.count(kUserAppsKey), 0);

    // With launch order switched off the running list is sorted like the others, and the change is
    // announced once.
    prefs.setBool("sortRunningByLaunchOrder", false);
    cat.sortAllArrays();
    EXPECT_EQ(names(cat.runningApps()), (std::vector<std::string>{"Abe", "Zed"}));
    EXPECT_EQ(counter.count(kRunningAppsKey), 1);
}

TEST_F(CatalogLists, SortAllArraysSortsEveryColumnAndFlatList) {
    LMAppManager& cat = catalog();
    cat.setAllApps(columns({{"b", "a", "c"}, {"z", "y"}}));
    cat.excludeApp(app(0, "c"));
    cat.excludeApp(app(1, "z"));
    cat.sortAllArrays();
    // Sorting stays within a column: z and y change places but do not move to the first one. The
    // flat lists are sorted as a whole.
    EXPECT_EQ(names(cat.allApps()), (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"y", "z"}}));
    EXPECT_EQ(names(cat.allApps1D()), (std::vector<std::string>{"a", "b", "c", "y", "z"}));
    EXPECT_EQ(names(cat.includedApps()), (std::vector<std::vector<std::string>>{{"a", "b"}, {"y"}}));
    EXPECT_EQ(names(cat.includedApps1D()), (std::vector<std::string>{"a", "b", "y"}));
    EXPECT_EQ(names(cat.excludedApps()), (std::vector<std::vector<std::string>>{{"c"}, {"z"}}));
    EXPECT_EQ(names(cat.excludedApps1D()), (std::vector<std::string>{"c", "z"}));
}

TEST_F(CatalogLists, DependentListsFollowTheExclusions) {
    LMAppManager& cat = catalog();
    cat.setAllApps(columns({{"a", "b"}, {"c"}}));
    // No call to rebuildDependentApps follows: excludeApp brings the derived lists up to date
    // itself.
    cat.excludeApp(app(1, "c"));
    // The all-excluded column has no included entry.
    EXPECT_EQ(names(cat.includedApps()), (std::vector<std::vector<std::string>>{{"a", "b"}}));
    // allApps keeps both columns, as an exclusion changes just the derived lists. For the same
    // reason c is not missing: the scan still has it.
    EXPECT_EQ(cat.allApps().size(), 2u);
    EXPECT_EQ(names(cat.excludedApps()), (std::vector<std::vector<std::string>>{{"c"}}));
    EXPECT_TRUE(cat.missingApps().empty());
}

TEST_F(CatalogLists, ExcludedAppsNoLongerFoundBecomeMissing) {
    LMAppManager& cat = catalog();
    cat.setAllApps(columns({{"a", "b", "gone"}}));
    LMAppRef gone = app(0, "gone");
    cat.excludeApp(gone);
    // The app is both excluded and a favourite before it disappears, so its removal from both
    // lists can be checked.
    cat.moveApp(gone, AppGroup::Favorites, kAtEnd, kAtEnd);
    cat.moveApp(app(0, "a"), AppGroup::Favorites, 0, kAtEnd);
    ChangeCounter counter(cat, {kUserAppsKey, kExcludedApps1DKey});
    cat.setAllApps(columns({{"a", "b"}}));  // a scan that no longer finds it
    // setAllApps replaces the scan result; this call then compares the exclusions with it and
    // moves gone to the missing apps.
    cat.rebuildDependentApps();
    EXPECT_EQ(cat.missingApps(), AppList{gone});
    EXPECT_TRUE(cat.excludedApps1D().empty());
    EXPECT_TRUE(cat.excludedApps().empty());
    EXPECT_TRUE(cat.appArrayForGroup(AppGroup::ExcludedFlat).isEmpty());
    // A missing app leaves the favourites too, while its neighbour in the same bunch stays.
    EXPECT_EQ(names(cat.userApps1D()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(names(cat.userApps()), (std::vector<std::vector<std::string>>{{"a"}}));
    EXPECT_EQ(counter.count(kUserAppsKey), 1);
    EXPECT_EQ(counter.count(kExcludedApps1DKey), 1);
}

TEST_F(CatalogLists, EverythingSetHoldsAllAppsAndFavourites) {
    LMAppManager& cat = catalog();
    cat.setAllApps(columns({{"a"}}));
    cat.moveApp(cat.appForPath("/fav/F.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    // Asking for a path is enough to register a record, although no list holds this one. The
    // rebuild below has to drop it, which leaves a and F.
    cat.appForPath("/stray/S.app");
    cat.rebuildEverythingSet();
    EXPECT_EQ(cat.everythingSet().size(), 2u);
    EXPECT_TRUE(cat.everythingSet().count("/fav/F.app"));
    EXPECT_TRUE(cat.everythingSet().count(at(0, "a")));
}

TEST_F(CatalogLists, AcceptanceQueriesKeepColumnOrder) {
    LMAppManager& cat = catalog();
    cat.setAllApps(columns({{"a", "b"}, {"c"}}));
    // The later column is entered first, here and in the preferring list below, so results in
    // column order cannot come from the order of entry.
    workspace.canOpen.insert({at(1, "c"), "/tmp/x.png"});
    workspace.canOpen.insert({at(0, "a"), "/tmp/x.png"});
    EXPECT_EQ(names(cat.allAppsThatCanAcceptURL("/tmp/x.png")), (std::vector<std::string>{"a", "c"}));
    // Being able to open a file is not the same as preferring it: a and c accept it, but nothing
    // is set as preferring yet.
    EXPECT_TRUE(cat.allAppsThatPreferURL("/tmp/x.png").empty());
    workspace.preferring = {at(1, "c"), at(0, "b")};
    // The query above may have been counted already, so the counter starts again from zero.
    workspace.preferringQueries = 0;
    EXPECT_EQ(names(cat.allAppsThatPreferURL("/tmp/x.png")), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(workspace.preferringQueries, 1) << "one question for the whole catalog";
}

}  // namespace
}  // namespace lumo::testing
