// Editing the catalog: exclusions and favourites (bunches and their flat
// order), removal, and what each writes.

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/CatalogFixture.h"
#include "fakes/ChangeCounter.h"

namespace lumo::testing {
namespace {

using Bunches = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

// Edits a catalog through its public moves, removals and exclusions, then compares the lists in
// memory, the files on disk and the number of change announcements. The favourites exist in two
// forms, bunches and a flat list, which share their members but not their order, so many tests
// look at both. The starting state is built with real moves, which write files too; change
// counters are therefore created after it. Tests that run a table of cases drop the catalog
// between cases, so that no favourites carry over.
class CatalogEditing : public CatalogFixture {
protected:
    // "a" becomes "/x/a.app", the form in which the file checks below expect it.
    LMAppRef app(const std::string& name) { return catalog().appForPath("/x/" + name + ".app"); }
    // Favourites as bunches of names, the flat list following the bunches.
    void favourites(const Bunches& bunches) {
        // A bunch index equal to the number of bunches opens a new one: for {a}, {b} the move of
        // "b" to bunch 1 finds only bunch 0.
        for (std::size_t b = 0; b < bunches.size(); ++b) {
            for (const std::string& n : bunches[b])
                catalog().moveApp(app(n), AppGroup::Favorites, b == 0 && catalog().userApps().empty() ? 0 : static_cast<std::int64_t>(b), kAtEnd);
        }
        // With no bunches given nothing is moved, and this confirms that a fresh catalog starts
        // without favourites.
        ASSERT_EQ(names(catalog().userApps()), bunches);
    }
    std::string userFile(const char* name) const { return folders().user + "/" + name; }
};

TEST_F(CatalogEditing, MovesInBunches) {
    struct Case {
        const char* what;
        Bunches before;
        std::string moved;
        std::int64_t bunch, index;
        Bunches after;
    };
    // An index names a gap in the bunch as it was before the move. Moving X from 1 to 3 in a X b c
    // d aims at the gap before c; taking X out shifts that gap to 2, giving a b X c d. Backward
    // moves need no such shift. Bunch numbers also count from before the move: when X leaves bunch
    // 0 empty, that bunch is dropped and the target, bunch 1, becomes the first.
    const Case cases[] = {
        {"within a bunch, forward", {{"a", "X", "b", "c", "d"}}, "X", 0, 3, {{"a", "b", "X", "c", "d"}}},
        {"within a bunch, backward", {{"a", "b", "c", "X"}}, "X", 0, 1, {{"a", "X", "b", "c"}}},
        {"the only record of bunch 0 into bunch 1", {{"X"}, {"a", "b"}}, "X", 1, 1, {{"a", "X", "b"}}},
        {"to the end of another bunch", {{"X", "a"}, {"b"}}, "X", 1, kAtEnd, {{"a"}, {"b", "X"}}},
        {"past the last bunch", {{"X", "a"}}, "X", kAtEnd, 0, {{"a"}, {"X"}}},
        {"a negative position is 0", {{"a", "b"}}, "N", 0, -5, {{"N", "a", "b"}}},
        {"a new favourite into an existing bunch", {{"a"}, {"b"}}, "N", 1, 0, {{"a"}, {"N", "b"}}},
        {"the first favourite", {}, "N", 0, kAtEnd, {{"N"}}},
    };
    for (const Case& c : cases) {
        manager.reset();
        favourites(c.before);
        catalog().moveApp(app(c.moved), AppGroup::Favorites, c.bunch, c.index);
        EXPECT_EQ(names(catalog().userApps()), c.after) << c.what;
        // Sets, because the two forms may order the same favourites differently.
        std::set<std::string> flat, bunched;
        for (const LMAppRef& a : catalog().userApps1D()) flat.insert(a->path());
        for (const AppList& b : catalog().userApps())
            for (const LMAppRef& a : b) bunched.insert(a->path());
        EXPECT_EQ(flat, bunched) << c.what << ": both forms hold the same favourites";
    }
}

// The position given applies to the bunch alone: n goes in front there, but to the end of the flat
// list.
TEST_F(CatalogEditing, NewBunchFavouriteJoinsTheEndOfTheFlatList) {
    favourites({{"a", "b"}});
    catalog().moveApp(app("n"), AppGroup::Favorites, 0, 0);
    EXPECT_EQ(names(catalog().userApps1D()), (Names{"a", "b", "n"}));
}

TEST_F(CatalogEditing, MovesInTheFlatListLeaveTheBunchesAlone) {
    favourites({{"a", "b"}, {"c"}});
    // Created after the setup, so that the moves building the favourites are not counted.
    ChangeCounter counter(catalog(), {kUserAppsKey, kUserApps1DKey});
    catalog().moveApp(app("c"), AppGroup::FavoritesFlat, 0, 0);
    EXPECT_EQ(names(catalog().userApps1D()), (Names{"c", "a", "b"}));
    EXPECT_EQ(names(catalog().userApps()), (Bunches{{"a", "b"}, {"c"}}));
    // In c a b the gap 2 lies before b; once c is taken out it is gap 1, hence a c b.
    catalog().moveApp(app("c"), AppGroup::FavoritesFlat, 0, 2);  // forward: the gap it leaves counts
    EXPECT_EQ(names(catalog().userApps1D()), (Names{"a", "c", "b"}));
    catalog().moveApp(app("c"), AppGroup::FavoritesFlat, 0, 1);  // already there: nothing
    // The two moves that changed the flat order are announced under the bunches' key as well,
    // though the bunches stayed the same; the move to its own place is not.
    EXPECT_EQ(counter.count(kUserAppsKey), 2);
    catalog().moveApp(app("n"), AppGroup::FavoritesFlat, 0, kAtEnd);
    EXPECT_EQ(names(catalog().userApps1D()), (Names{"a", "c", "b", "n"}));
    EXPECT_EQ(names(catalog().userApps()), (Bunches{{"a", "b"}, {"c"}, {"n"}})) << "a bunch of its own";
}

TEST_F(CatalogEditing, MovesOutsideTheFavouritesDoNothing) {
    // Other group numbers, a null record and a new bunch asked of the flat list are ignored
    // without an error.
    for (std::int64_t group : {0, 1, 5, 7, 10}) catalog().moveApp(app("a"), group, 0, 0);
    catalog().moveApp(nullptr, AppGroup::Favorites, 0, 0);
    catalog().moveAppToNewBunch(app("a"), AppGroup::FavoritesFlat, 0);
    EXPECT_TRUE(catalog().userApps().empty());
    EXPECT_TRUE(catalog().userApps1D().empty());
    // An ignored call must not write even an empty list.
    EXPECT_FALSE(std::filesystem::exists(userFile(kUserApplicationsFile)));
}

TEST_F(CatalogEditing, NewBunches) {
    struct Case {
        const char* what;
        Bunches before;
        std::string moved;
        std::int64_t bunch;
        Bunches after;
    };
    // The bunch number is a gap between the bunches before the move. For {X}, {a}, {b} and 2 that
    // is the gap between a and b; X's own bunch empties and is dropped, so the new bunch lands at
    // 1, giving {a}, {X}, {b}.
    const Case cases[] = {
        {"out of a bunch to the front", {{"a", "X"}, {"b"}}, "X", 0, {{"X"}, {"a"}, {"b"}}},
        {"emptying its bunch, moving later", {{"X"}, {"a"}, {"b"}}, "X", 2, {{"a"}, {"X"}, {"b"}}},
        {"past the end", {{"X", "a"}}, "X", kAtEnd, {{"a"}, {"X"}}},
        {"a new favourite", {{"a"}}, "N", 0, {{"N"}, {"a"}}},
    };
    for (const Case& c : cases) {
        manager.reset();
        favourites(c.before);
        catalog().moveAppToNewBunch(app(c.moved), AppGroup::Favorites, c.bunch);
        EXPECT_EQ(names(catalog().userApps()), c.after) << c.what;
        // No applications were set in this test, so the total count adds nothing and the flat list
        // must be as long as all bunches together. A record listed twice in the flat list would
        // show here.
        EXPECT_EQ(catalog().userApps1D().size(), catalog().allAppsTotalCount() + [&] {
            std::size_t n = 0;
            for (const AppList& b : catalog().userApps()) n += b.size();
            return n;
        }()) << c.what;
    }
}

TEST_F(CatalogEditing, EveryFavouriteChangeWritesBothFiles) {
    favourites({{"a", "b"}, {"c"}});
    EXPECT_EQ(readFile(folders().user, kUserApplicationsFile),
              Value::array({Value::array({"/x/a.app", "/x/b.app"}), Value::array({"/x/c.app"})}));
    EXPECT_EQ(readFile(folders().user, kUserApplications1DFile), Value::array({"/x/a.app", "/x/b.app", "/x/c.app"}));
    // A record that is no favourite may be passed along with one that is; it is skipped.
    catalog().removeAppsFromUserApps({app("c"), app("unrelated")});
    EXPECT_EQ(names(catalog().userApps()), (Bunches{{"a", "b"}})) << "the emptied bunch is dropped";
    EXPECT_EQ(readFile(folders().user, kUserApplicationsFile), Value::array({Value::array({"/x/a.app", "/x/b.app"})}));
    EXPECT_EQ(readFile(folders().user, kUserApplications1DFile), Value::array({"/x/a.app", "/x/b.app"}));
    // Deleting the file turns a write into something visible: if the next call wrote, the file
    // would be back.
    std::filesystem::remove(userFile(kUserApplicationsFile));
    catalog().removeAppsFromUserApps({app("unrelated")});
    EXPECT_FALSE(std::filesystem::exists(userFile(kUserApplicationsFile))) << "nothing removed, nothing written";
}

TEST_F(CatalogEditing, ExcludingTwiceWritesOnceButRebuildsTwice) {
    catalog().setAllApps({{app("a"), app("b")}});
    ChangeCounter counter(catalog(), {kIncludedAppsKey});
    catalog().excludeApp(app("a"));
    EXPECT_EQ(readFile(folders().user, kExcludedApplicationsFile), Value::array({"/x/a.app"}));
    // Removed so that a second write would bring it back.
    std::filesystem::remove(userFile(kExcludedApplicationsFile));
    catalog().excludeApp(app("a"));
    EXPECT_FALSE(std::filesystem::exists(userFile(kExcludedApplicationsFile)));
    // Both calls rebuild the included list and announce it, even though the second finds the
    // record already excluded.
    EXPECT_EQ(counter.count(kIncludedAppsKey), 2);
    EXPECT_EQ(names(catalog().includedApps1D()), (Names{"b"}));

    catalog().includeApp(app("a"));
    // Including the last excluded record writes an empty list and keeps the file.
    EXPECT_EQ(readFile(folders().user, kExcludedApplicationsFile), Value::array());
    // The record returns to its place in the order of all applications, not to the end.
    EXPECT_EQ(names(catalog().includedApps1D()), (Names{"a", "b"}));
    // Null records are ignored by both calls.
    catalog().excludeApp(nullptr);
    catalog().includeApp(nullptr);
}

TEST_F(CatalogEditing, ExcludingADecodedRecordUsesTheCatalogsOwn) {
    LMAppRef own = app("a");
    catalog().setAllApps({{own}});
    // Decoding gives a second record for the same path, as a stand-alone object.
    LMAppRef decoded = LMApp::decode(own->encode());
    catalog().excludeApp(decoded);
    ASSERT_EQ(catalog().excludedApps1D().size(), 1u);
    // Compares the references, not the paths: the list must hold the very record that the columns
    // hold.
    EXPECT_EQ(catalog().excludedApps1D().front(), own);
}

TEST_F(CatalogEditing, RemovingEverywhere) {
    catalog().setAllApps({{app("a"), app("b")}, {app("c")}});
    catalog().excludeApp(app("b"));
    favourites({{"a"}, {"c"}});
    ChangeCounter counter(catalog(), {kAllAppsKey, kIncludedAppsKey, kExcludedAppsKey, kUserAppsKey});
    // This record is known to the catalog but is in none of its lists, so nothing is announced.
    catalog().removeAppsFromAllArrays({catalog().appForPath("/nowhere/Z.app")});
    EXPECT_EQ(counter.count(kUserAppsKey), 0);
    EXPECT_EQ(counter.count(kAllAppsKey), 0);
    // An unknown record was just added to the set by appForPath; rebuild to forget it.
    catalog().rebuildEverythingSet();
    // Made without the catalog, so not even its set knows this one.
    catalog().removeAppsFromAllArrays({LMApp::make("/nowhere/Y.app")});
    EXPECT_EQ(counter.count(kAllAppsKey), 0);

    // b is in the columns and excluded, c is in the columns and a favourite, so one call has to
    // clean every list.
    catalog().removeAppsFromAllArrays({app("b"), app("c")});
    // An emptied column stays in place, unlike an emptied bunch of favourites, which is dropped.
    EXPECT_EQ(names(catalog().allApps()), (Bunches{{"a"}, {}})) << "columns may be left empty";
    EXPECT_EQ(names(catalog().allApps1D()), (Names{"a"}));
    EXPECT_EQ(names(catalog().includedApps1D()), (Names{"a"}));
    EXPECT_TRUE(catalog().excludedApps1D().empty());
    EXPECT_EQ(names(catalog().userApps()), (Bunches{{"a"}}));
    // Two records went, but each list is announced once per call.
    EXPECT_EQ(counter.count(kAllAppsKey), 1);
    EXPECT_EQ(counter.count(kExcludedAppsKey), 1);
    EXPECT_EQ(catalog().everythingSet().size(), 1u);
    EXPECT_EQ(readFile(folders().user, kExcludedApplicationsFile), Value::array({"/x/b.app"}))
        << "removal writes no exclusion file";
}

}  // namespace
}  // namespace lumo::testing
