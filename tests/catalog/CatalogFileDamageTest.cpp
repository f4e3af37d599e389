// Catalog files after damage and crashes: a file that is no property list is
// moved aside and logged once, the favourites pair left half-written by a crash
// between its two writes is mended on read, and temporary files of interrupted
// writes are removed at the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "fakes/CatalogFixture.h"
#include "fakes/BinaryPlistBuilder.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Puts damaged, stale or leftover files into the catalog's folders by hand and lets a newly built
// catalog read them. The checks cover the lists in memory and the files afterwards, because a
// repair has to reach the disk to last. Several tests read a second time: the first read may log
// and repair, the second must find nothing to report. Dropping the catalog between steps stands
// for the end of the program, so the next catalog() call works from the files alone.
class CatalogFileDamage : public CatalogFixture {
protected:
    // The tests write into these folders before a catalog has had reason to create them.
    CatalogFileDamage() {
        fs::create_directories(folders().user);
        fs::create_directories(folders().local);
    }
    std::string userFile(const std::string& name) const { return folders().user + "/" + name; }
    void reopen() { manager.reset(); }
    // A set loses order and repeats, so tests that care about either check it separately. The
    // using line below keeps the fixture's overload for a Value visible, which the two here would
    // otherwise hide.
    static std::set<std::string> pathSet(const AppColumns& bunches) {
        std::set<std::string> out;
        for (const AppList& bunch : bunches)
            for (const LMAppRef& app : bunch) out.insert(app->path());
        return out;
    }
    static std::set<std::string> pathSet(const AppList& apps) { return pathSet(AppColumns{apps}); }
    using CatalogFixture::pathSet;
};

// Binary lists that libplist either refused or asserted on (ending the process).
std::string stringPastTheEnd() {
    // The string's marker announces 200 characters, but only the 11 of "/a/Mail.app" follow, so
    // its length reaches past its data.
    BinaryPlistBuilder b;
    return b.bytes(b.array({b.object(BinaryPlistBuilder::marker(0x5, 200) + "/a/Mail.app")}));
}

TEST_F(CatalogFileDamage, ABrokenFileIsMovedAsideAndLoggedOnce) {
    // Pairs each file with the call that reads it. The exclusions appear twice because they are
    // read from the user's folder and from the machine-wide one.
    struct Case {
        const char* file;
        bool local;
        std::function<void(LMAppManager&)> read;
    } cases[] = {
        {kAllApplicationsFile, false, [](LMAppManager& c) { c.readAllAppsFromDisk(); }},
        {kExcludedApplicationsFile, false, [](LMAppManager& c) { c.readExcludedApps1DFromDisk(); }},
        {kExcludedApplicationsFile, true, [](LMAppManager& c) { c.readExcludedApps1DFromDisk(); }},
        {kUserApplicationsFile, false, [](LMAppManager& c) { c.readUserAppsFromDisk(); }},
        {kUserApplications1DFile, false, [](LMAppManager& c) { c.readUserAppsFromDisk(); }},
    };
    const std::string xml = toXmlPropertyList(Value::array({"/a/Mail.app"}));
    // Three kinds of damage: a binary list with a false length, an XML list whose last 12
    // characters and so its closing tags are cut, and a sound property list with a dictionary at
    // the top where an array is needed.
    const std::string contents[] = {stringPastTheEnd(), xml.substr(0, xml.size() - 12),
                                    toXmlPropertyList(Value::dictionary({{"a", 1}}))};
    for (const Case& c : cases) {
        for (const std::string& bytes : contents) {
            SCOPED_TRACE(std::string(c.file) + (c.local ? " (machine-wide)" : ""));
            const std::string path = (c.local ? folders().local : folders().user) + "/" + c.file;
            ASSERT_TRUE(writeFileAtomically(path, bytes));
            reopen();
            LogCapture log;
            c.read(catalog());
            EXPECT_EQ(readWholeFile(path + ".broken").value_or(""), bytes) << "kept aside as it was";
            // The path may be free or hold a newly written file, but not the damaged bytes.
            EXPECT_NE(readWholeFile(path).value_or(""), bytes);
            EXPECT_EQ(log.count(path), 1u);
            // By now the damaged file is out of the way, so the same catalog has nothing new to
            // log.
            c.read(catalog());
            EXPECT_EQ(log.count(path), 1u) << "logged once";
            // Clears both names, so that the next contents cannot pass on a copy kept from these.
            fs::remove(path + ".broken");
            fs::remove(path);
        }
    }
}

TEST_F(CatalogFileDamage, AStringThatMadeTheReaderAssertIsReadAndTheCatalogGoesOn) {
    BinaryPlistBuilder b;
    const int mail = b.ascii("/a/Mail.app");
    // The length 10 is given because the string holds a zero character, at which a plain literal
    // would end.
    const int odd = b.utf16(std::u16string(u"/a/B\0d.app", 10));
    const std::string bytes = b.bytes(b.array({b.array({mail, odd})}));
    ASSERT_TRUE(writeFileAtomically(userFile(kAllApplicationsFile), bytes));
    LMAppManager& cat = catalog();
    cat.readAllAppsFromDisk();
    ASSERT_FALSE(cat.allApps1D().empty());
    // Only the sound entry is checked; what becomes of the odd one is left open.
    EXPECT_EQ(cat.allApps1D().front()->path(), "/a/Mail.app");
}

// A crash between the two writes of the favourites: the bunches file is the
// edit's, the flat file still the one before it.
TEST_F(CatalogFileDamage, FavouritesLeftHalfWrittenByACrashAgreeAfterTheNextRead) {
    struct Case {
        const char* what;
        std::function<void(LMAppManager&)> edit;
    } cases[] = {
        {"added in the bunch view",
         [](LMAppManager& c) { c.moveApp(c.appForPath("/a/New.app"), AppGroup::Favorites, 0, kAtEnd); }},
        {"added in the flat view",
         [](LMAppManager& c) { c.moveApp(c.appForPath("/a/New.app"), AppGroup::FavoritesFlat, 0, 0); }},
        {"added as a new bunch",
         [](LMAppManager& c) { c.moveAppToNewBunch(c.appForPath("/a/New.app"), AppGroup::Favorites, 0); }},
        {"removed", [](LMAppManager& c) { c.removeAppsFromUserApps({c.appForPath("/a/B.app")}); }},
        {"moved between bunches",
         [](LMAppManager& c) { c.moveApp(c.appForPath("/a/A.app"), AppGroup::Favorites, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(userFile(kUserApplicationsFile));
        fs::remove(userFile(kUserApplications1DFile));
        reopen();
        LMAppManager& before = catalog();
        // Builds the bunches {A, B}, {C}, then moves C to the front of the flat list, which
        // becomes C, A, B. The two orders differ on purpose.
        before.moveApp(before.appForPath("/a/A.app"), AppGroup::Favorites, 0, kAtEnd);
        before.moveApp(before.appForPath("/a/B.app"), AppGroup::Favorites, 0, kAtEnd);
        before.moveAppToNewBunch(before.appForPath("/a/C.app"), AppGroup::Favorites, 1);
        before.moveApp(before.appForPath("/a/C.app"), AppGroup::FavoritesFlat, 0, 0);
        // Taken before the edit, to be put back after it.
        const std::string oldFlat = readWholeFile(userFile(kUserApplications1DFile)).value_or("");
        c.edit(before);
        const Value newBunches = readFile(folders().user, kUserApplicationsFile);
        // The edit wrote both files; restoring the old flat one leaves the pair as if the second
        // write had never happened.
        ASSERT_TRUE(writeFileAtomically(userFile(kUserApplications1DFile), oldFlat));  // the crash

        reopen();
        LMAppManager& cat = catalog();
        cat.readUserAppsFromDisk();
        // An added New is missing from the old flat list and must join it; a removed B is still
        // there and must go. A move between bunches changes no membership, so that pair agrees
        // already.
        EXPECT_EQ(pathSet(cat.userApps()), pathSet(newBunches)) << "the bunches, written first, are the newer";
        EXPECT_EQ(pathSet(cat.userApps1D()), pathSet(cat.userApps()));
        // The set comparison above would hide a repeated entry; the length does not.
        EXPECT_EQ(cat.userApps1D().size(), pathSet(cat.userApps()).size()) << "each favourite once";
        EXPECT_EQ(pathSet(readFile(folders().user, kUserApplications1DFile)),
                  pathSet(readFile(folders().user, kUserApplicationsFile)))
            << "the files are mended too";

        // A favourite present only in the bunches would not be in this list and would survive the
        // removal.
        cat.removeAppsFromUserApps(cat.userApps1D());
        EXPECT_TRUE(cat.userApps().empty()) << "removing every favourite leaves none behind";
        EXPECT_EQ(readFile(folders().user, kUserApplicationsFile), Value::array());
    }
}

TEST_F(CatalogFileDamage, TheFlatOrderSurvivesTheMending) {
    writeFile(folders().user, kUserApplicationsFile,
              Value::array({Value::array({"/a/A.app", "/a/B.app"}), Value::array({"/a/C.app", "/a/D.app"})}));
    // C is kept, Gone is in no bunch and goes, A is kept and the second C is a repeat. B and D are
    // then added as the bunches list them.
    writeFile(folders().user, kUserApplications1DFile, Value::array({"/a/C.app", "/a/Gone.app", "/a/A.app", "/a/C.app"}));
    LogCapture log;
    LMAppManager& cat = catalog();
    cat.readUserAppsFromDisk();
    EXPECT_EQ(names(cat.userApps1D()), (Names{"C", "A", "B", "D"}))
        << "kept order first, then the missing in bunch order; no stray or repeated entry";
    EXPECT_EQ(log.count("did not agree"), 1u);
    cat.readUserAppsFromDisk();
    // A second message would mean that the mended list stayed in memory and never reached the
    // file.
    EXPECT_EQ(log.count("did not agree"), 1u) << "mended files agree";
}

TEST_F(CatalogFileDamage, LeftoversOfInterruptedWritesAreRemovedAtTheStart) {
    const std::string user = folders().user;
    // Each is one of the catalog's own file names, then ".tmp." and exactly six letters or digits.
    const Names removed = {"AllApplications.plist.tmp.Ab12Cd", "UserApplications.plist.tmp.zzzzzz",
                           "UserApplications1D.plist.tmp.000000", "ExcludedApplications.plist.tmp.q1W2e3"};
    // Each misses the pattern in one way: a foreign name, three characters, a dash among the six,
    // seven characters, another ending, and a foreign name without the plist part.
    const Names kept = {"Other.plist.tmp.abcdef", "AllApplications.plist.tmp.abc", "AllApplications.plist.tmp.ab-def",
                        "AllApplications.plist.tmp.abcdefg", "AllApplications.plist.broken", "notes.tmp.abcdef"};
    for (const std::string& name : removed) writeFileAtomically(user + "/" + name, "partial");
    for (const std::string& name : kept) writeFileAtomically(user + "/" + name, "someone else's");
    // "FOLDER" and "LINKED" have six letters, so these names do match and only their file type can
    // spare them.
    fs::create_directory(user + "/UserApplications.plist.tmp.FOLDER");
    fs::create_symlink(user + "/notes.tmp.abcdef", user + "/AllApplications.plist.tmp.LINKED");

    // The rescan is what sets off the removal; building the catalog is not relied on for it.
    catalog().rescanAllAppsPrioritizingGroup(-1);
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(user + "/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(user + "/" + name)) << name;
    EXPECT_TRUE(fs::is_directory(user + "/UserApplications.plist.tmp.FOLDER")) << "only files are removed";
    // is_symlink looks at the link itself, while its target is covered by the kept names above.
    EXPECT_TRUE(fs::is_symlink(user + "/AllApplications.plist.tmp.LINKED")) << "never through a link";
}

}  // namespace
}  // namespace lumo::testing
