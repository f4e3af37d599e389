// The four catalog files in real temporary folders: their exact structure,
// the reads, damaged or foreign content, missing and unwritable folders, and re-finding
// favourites whose bundle moved.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/CatalogFixture.h"
#include "fakes/ChangeCounter.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

namespace lumo::testing {
namespace {

using Bunches = std::vector<std::vector<std::string>>;
using Names = std::vector<std::string>;

// Makes a folder immutable (not even root may add files to it) while alive.
class ImmutableFolder {
public:
    // Setting the flag needs a privileged process and a file system that supports it, so a failure
    // is kept in _ok instead of being raised. Ask ok() before relying on the lock.
    explicit ImmutableFolder(const std::string& path) : _path(path) { _ok = setFlag(true); }
    // Clears the flag only if this object managed to set it. A folder left immutable could not be
    // emptied or deleted afterwards; as a local in a test body, this object goes before the
    // fixture's temp member does.
    ~ImmutableFolder() {
        if (_ok) setFlag(false);
    }
    bool ok() const { return _ok; }

private:
    bool setFlag(bool on) {
        // A read-only descriptor is enough for the flag calls, and O_DIRECTORY makes the open fail
        // if the path is not a folder.
        int fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        // FS_IOC_SETFLAGS replaces the whole set of flags, so the present ones are read first and
        // just the immutable bit is changed. Writing that bit alone would try to clear the others.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    std::string _path;
    bool _ok = false;
};

class CatalogFiles : public CatalogFixture {
protected:
    std::string user() const { return folders().user; }
    std::string local() const { return folders().local; }
    // The fixture makes the two data folders but not the Lumo folder inside them. Tests that put
    // files in place before the catalog has saved anything call this first.
    void makeFolders() {
        std::filesystem::create_directories(user());
        std::filesystem::create_directories(local());
    }
};

TEST_F(CatalogFiles, FoldersAndExactStructure) {
    LMAppManager& cat = catalog();
    EXPECT_EQ(cat.userApplicationSupportFolder(), user());
    EXPECT_EQ(cat.localApplicationSupportFolder(), local());
    LMAppRef mail = cat.appForPath("/Applications/Mail.app"), safari = cat.appForPath("/Applications/Safari.app"),
             terminal = cat.appForPath("/Applications/Utilities/Terminal.app");
    // Columns are stored as an array of arrays, a flat list as one array of paths. The three
    // writes here cover both shapes and both folders.
    EXPECT_TRUE(cat.writeAppArrays(AppColumns{{mail, safari}, {terminal}}, kUserApplicationsFile, kUserDomain));
    EXPECT_EQ(readFile(user(), kUserApplicationsFile),
              Value::array({Value::array({"/Applications/Mail.app", "/Applications/Safari.app"}),
                            Value::array({"/Applications/Utilities/Terminal.app"})}));
    EXPECT_TRUE(cat.writeAppArrays(AppList{terminal}, kExcludedApplicationsFile, kLocalDomain));
    EXPECT_EQ(readFile(local(), kExcludedApplicationsFile), Value::array({"/Applications/Utilities/Terminal.app"}));
    // An empty list still produces a file, holding an empty array, so it can be told apart from a
    // list that was never saved.
    EXPECT_TRUE(cat.writeAppArrays(AppList{}, kUserApplications1DFile, 7)) << "another domain is the user's";
    EXPECT_EQ(readFile(user(), kUserApplications1DFile), Value::array());
    // readFile compares parsed values and says nothing about the format, so the raw bytes are
    // searched for the XML tag.
    std::optional<std::string> xml = readWholeFile(user() + "/" + kUserApplications1DFile);
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<plist"), std::string::npos) << "XML property lists";
}

// A new account may have no ~/.local/share: the folder is made with its parents, closed to others.
TEST_F(CatalogFiles, MissingParentFoldersAreMadePrivate) {
    // The fixture has already made this folder. Removing it leaves two missing levels, user and
    // user/Lumo, and both have to be created by the write.
    std::filesystem::remove_all(temp.file("user"));
    LMAppManager& cat = catalog();
    EXPECT_TRUE(cat.writeAppArrays(AppList{cat.appForPath("/a/A.app")}, kExcludedApplicationsFile, kUserDomain));
    EXPECT_EQ(readFile(user(), kExcludedApplicationsFile), Value::array({"/a/A.app"}));
    for (const std::string& made : {temp.file("user"), user()}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        // The mask drops the file type bits from st_mode. Both levels are checked, since making
        // just the last one private would leave the new parent open.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    // A folder that was there keeps its mode.
    std::filesystem::permissions(temp.file("user"), std::filesystem::perms(0755));
    // Now only the inner folder is missing. The parent's 0755 differs from the 0700 given to new
    // folders, so a write that changed the mode of existing parents would show below.
    std::filesystem::remove_all(user());
    EXPECT_TRUE(cat.writeAppArrays(AppList{}, kUserApplications1DFile, kUserDomain));
    struct stat parent {};
    ASSERT_EQ(::stat(temp.file("user").c_str(), &parent), 0);
    EXPECT_EQ(parent.st_mode & 0777, 0755u);
}

// A plain file where the folder should be: nothing can be saved, and the user learns why, once.
TEST_F(CatalogFiles, AFailedWriteIsLoggedOnceWithItsReasonAndTriedAgain) {
    // The folder has to go first, because a plain file cannot take the place of a folder.
    std::filesystem::remove_all(temp.file("user"));
    writeFileAtomically(temp.file("user"), "not a folder");
    LogCapture log;
    LMAppManager& cat = catalog();
    cat.setAllApps({{cat.appForPath("/a/A.app"), cat.appForPath("/a/B.app")}});
    // Three changes in a row, each of which fails to save. The log must still hold a single line
    // after them.
    cat.excludeApp(cat.appForPath("/a/A.app"));
    cat.excludeApp(cat.appForPath("/a/B.app"));
    cat.moveApp(cat.appForPath("/a/A.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    EXPECT_EQ(log.count("Lumo cannot save its catalog"), 1u) << "one line for a run of failures";
    // This is the system's text for ENOTDIR, the error for a path that continues below a plain
    // file.
    EXPECT_EQ(log.count("Not a directory"), 1u) << "with its reason";
    EXPECT_EQ(names(cat.excludedApps1D()), (Names{"A", "B"})) << "the lists stay as the user made them";

    // The next change once the folder can be made writes everything the user did.
    std::filesystem::remove(temp.file("user"));
    // Both apps were excluded in memory while saving failed. Including A leaves B, so finding B in
    // the file shows that the whole list is written, not just the latest change.
    cat.includeApp(cat.appForPath("/a/A.app"));
    EXPECT_EQ(readFile(user(), kExcludedApplicationsFile), Value::array({"/a/B.app"}));
    // Failing again after a success is news again.
    std::filesystem::remove_all(temp.file("user"));
    writeFileAtomically(temp.file("user"), "not a folder");
    // The successful save above ended the first run of failures, so this one is logged and the
    // count goes from 1 to 2.
    cat.excludeApp(cat.appForPath("/a/A.app"));
    EXPECT_EQ(log.count("Lumo cannot save its catalog"), 2u);
}

TEST_F(CatalogFiles, WithNoFilesReadsChangeNothing) {
    LMAppManager& cat = catalog();
    cat.setAllApps({{cat.appForPath("/a/A.app")}});
    cat.moveApp(cat.appForPath("/a/F.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    // Adding the favourite has saved files by now. They are removed so that the reads find nothing
    // while the lists in memory are filled, and any clearing by a read would show.
    std::filesystem::remove_all(user());
    cat.readAllAppsFromDisk();
    cat.readExcludedApps1DFromDisk();
    cat.readUserAppsFromDisk();
    EXPECT_EQ(names(cat.allApps1D()), Names{"A"});
    EXPECT_EQ(names(cat.userApps1D()), Names{"F"});
    EXPECT_TRUE(cat.excludedApps1D().empty());
    EXPECT_FALSE(cat.readPathArraysFromAppSupportFileNamed(kAllApplicationsFile, kUserDomain));
}

TEST_F(CatalogFiles, ReadsTheScanResultAsColumns) {
    makeFolders();
    // The trailing slash on Safari is deliberate: the path must give the same name as one without
    // it.
    writeFile(user(), kAllApplicationsFile,
              Value::array({Value::array({"/a/Mail.app", "/a/Safari.app/"}), Value::array({"/b/Chess.app"})}));
    LMAppManager& cat = catalog();
    // Taken before the read, so that the comparison below shows the read reusing this record
    // rather than making a second one for the same path.
    LMAppRef mail = cat.appForPath("/a/Mail.app");
    cat.readAllAppsFromDisk();
    EXPECT_EQ(names(cat.allApps()), (Bunches{{"Mail", "Safari"}, {"Chess"}}));
    EXPECT_EQ(cat.allApps1D().front(), mail) << "paths map to the catalog's one record";
    EXPECT_EQ(cat.allApps1D().size(), 3u);
}

// The start-up reads the stored catalog while its windows are made: the first read takes
// that, so the file and its entries are read once, and a damaged file is set aside once.
TEST_F(CatalogFiles, AStoredCatalogReadEarlyIsWhatTheFirstReadShows) {
    makeFolders();
    writeFile(user(), kAllApplicationsFile, Value::array({Value::array({"/a/Mail.app"}), Value::array({"/b/Chess.app"})}));
    LMAppManager& cat = catalog();
    cat.startReadingStoredCatalog();
    ASSERT_EQ(fileSystem.readAheads.size(), 1u);
    // The paths of all columns are handed over as one flat list, in column order, in a single
    // call.
    EXPECT_EQ(fileSystem.readAheads[0], (Names{"/a/Mail.app", "/b/Chess.app"}));
    cat.readAllAppsFromDisk();
    EXPECT_EQ(names(cat.allApps()), (Bunches{{"Mail"}, {"Chess"}}));
    EXPECT_EQ(fileSystem.readAheads.size(), 1u) << "what was read early is not read again";

    // A later read is of the file as it is then.
    writeFile(user(), kAllApplicationsFile, Value::array({Value::array({"/a/Maps.app"})}));
    // The first read used up the early result. If it were kept, this read would show Mail and
    // Chess again instead of Maps.
    cat.readAllAppsFromDisk();
    EXPECT_EQ(names(cat.allApps()), (Bunches{{"Maps"}}));
}

TEST_F(CatalogFiles, ADamagedStoredCatalogReadEarlyIsSetAsideOnce) {
    makeFolders();
    ASSERT_TRUE(writeFileAtomically(user() + "/" + kAllApplicationsFile, "hello"));
    LogCapture log;
    LMAppManager& cat = catalog();
    cat.startReadingStoredCatalog();
    // The early start and this read both concern the same damaged file, yet it must be logged and
    // renamed once.
    cat.readAllAppsFromDisk();
    EXPECT_TRUE(cat.allApps().empty());
    // Damaged content yields no paths, so nothing is asked of the file system ahead of time.
    EXPECT_TRUE(fileSystem.readAheads.empty());
    EXPECT_EQ(log.count("could not be read; going on without it"), 1u);
    // The bytes are kept under a new name rather than deleted.
    EXPECT_TRUE(std::filesystem::exists(user() + "/" + kAllApplicationsFile + ".broken"));
}

TEST_F(CatalogFiles, DamagedOrForeignContentIsTreatedAsAbsent) {
    makeFolders();
    // allAfter tells whether the file was taken: Old means it was ignored and the list in memory
    // stayed, New means it replaced that list.
    struct Case {
        const char* what;
        std::string bytes;
        Names allAfter;
    };
    const std::string good = toXmlPropertyList(Value::array({Value::array({"/a/New.app"})}));
    // Usable entries are picked out of a mixed file: from a column holding 3, an empty string,
    // /a/New.app and an empty array, followed by a bare 5, just New remains. If nothing usable is
    // left, the file counts as absent. A path whose bundle is gone is still usable, as reading
    // does not drop it.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), {"Old"}},
        {"not a property list", "hello", {"Old"}},
        {"a dictionary", toXmlPropertyList(Value::dictionary({{"a", 1}})), {"Old"}},
        {"a flat array", toXmlPropertyList(Value::array({"/a/New.app"})), {"Old"}},
        {"an empty array", toXmlPropertyList(Value::array()), {"Old"}},
        {"non-strings and empty strings",
         toXmlPropertyList(Value::array({Value::array({Value(3), "", "/a/New.app", Value::array()}), Value(5)})),
         {"New"}},
        {"only unusable entries", toXmlPropertyList(Value::array({Value::array({Value(3), ""})})), {"Old"}},
        {"a bundle that is gone", toXmlPropertyList(Value::array({Value::array({"/gone/New.app"})})), {"New"}},
    };
    for (const Case& c : cases) {
        // A new catalog for each case, with Old set again, keeps a New read in one case from
        // passing for the result of the next.
        manager.reset();
        LMAppManager& cat = catalog();
        cat.setAllApps({{cat.appForPath("/a/Old.app")}});
        ASSERT_TRUE(writeFileAtomically(user() + "/" + kAllApplicationsFile, c.bytes));
        cat.readAllAppsFromDisk();
        EXPECT_EQ(names(cat.allApps1D()), c.allAfter) << c.what;

        // The same content as the exclusion list and the favourites.
        ASSERT_TRUE(writeFileAtomically(user() + "/" + kExcludedApplicationsFile, c.bytes));
        ASSERT_TRUE(writeFileAtomically(user() + "/" + kUserApplicationsFile, c.bytes));
        ASSERT_TRUE(writeFileAtomically(user() + "/" + kUserApplications1DFile, c.bytes));
        cat.readExcludedApps1DFromDisk();
        cat.readUserAppsFromDisk();
        // The same bytes mean different things here: a flat array is foreign to the column files
        // but the proper shape for the exclusion list. So no exact lists are compared, just the
        // rule that no record has an empty path and no bunch is empty.
        for (const LMAppRef& app : cat.excludedApps1D()) EXPECT_FALSE(app->path().empty()) << c.what;
        for (const AppList& bunch : cat.userApps()) EXPECT_FALSE(bunch.empty()) << c.what;
    }
}

TEST_F(CatalogFiles, UnusableBunchesAreRebuiltFromTheFlatFavourites) {
    LMAppManager& cat = catalog();
    cat.moveApp(cat.appForPath("/a/A.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    // Replaces what moveApp has just saved with a flat array, the wrong shape for bunches. The two
    // files name different apps, so the result shows which one was used: X must not appear.
    writeFile(user(), kUserApplicationsFile, Value::array({"/a/X.app"}));
    writeFile(user(), kUserApplications1DFile, Value::array({"/a/Y.app", "/a/Z.app"}));
    // Attached after the set-up, so that the announcements of moveApp are not counted.
    ChangeCounter counter(cat, {kUserAppsKey});
    cat.readUserAppsFromDisk();
    EXPECT_EQ(names(cat.userApps()), (Bunches{{"Y"}, {"Z"}})) << "one bunch per favourite, as added in the flat view";
    EXPECT_EQ(names(cat.userApps1D()), (Names{"Y", "Z"}));
    EXPECT_EQ(counter.count(kUserAppsKey), 1);
    // The rebuilt bunches are also saved, which replaces the unusable file.
    EXPECT_EQ(readFile(user(), kUserApplicationsFile),
              Value::array({Value::array({"/a/Y.app"}), Value::array({"/a/Z.app"})}));
}

TEST_F(CatalogFiles, MissingFlatFavouritesAreTheBunchesJoined) {
    makeFolders();
    writeFile(user(), kUserApplicationsFile,
              Value::array({Value::array({"/a/B.app", "/a/A.app"}), Value::array(), Value::array({"/a/C.app"})}));
    LMAppManager& cat = catalog();
    cat.readUserAppsFromDisk();
    EXPECT_EQ(names(cat.userApps()), (Bunches{{"B", "A"}, {"C"}})) << "an empty bunch is not kept";
    // The flat order is that of the bunches read one after another, not an alphabetical one: B, A,
    // then C.
    EXPECT_EQ(names(cat.userApps1D()), (Names{"B", "A", "C"}));
}

TEST_F(CatalogFiles, LocalExclusionsCountAsTheUsersOwn) {
    makeFolders();
    writeFile(local(), kExcludedApplicationsFile, Value::array({"/a/Local.app", "/a/Both.app"}));
    // Both.app is in the two files, here with a trailing slash, and must still count once.
    writeFile(user(), kExcludedApplicationsFile, Value::array({"/a/Both.app/", "/a/Mine.app"}));
    LMAppManager& cat = catalog();
    cat.setAllApps({{cat.appForPath("/a/Local.app"), cat.appForPath("/a/Both.app"), cat.appForPath("/a/Mine.app"),
                     cat.appForPath("/a/Other.app")}});
    cat.readExcludedApps1DFromDisk();
    EXPECT_EQ(names(cat.excludedApps1D()), (Names{"Both", "Local", "Mine"})) << "a sorted union";
    // Reading fills the flat list; the columns are derived from it and from allApps. They follow
    // the order of allApps, hence Local, Both, Mine here against the sorted flat list above.
    cat.rebuildDependentApps();
    EXPECT_EQ(names(cat.excludedApps()), (Bunches{{"Local", "Both", "Mine"}}));
    // The next change saves the whole union to the user's file, so Local.app, which came from the
    // machine-wide file, is now there too.
    cat.excludeApp(cat.appForPath("/a/Other.app"));
    EXPECT_EQ(readFile(user(), kExcludedApplicationsFile),
              Value::array({"/a/Both.app", "/a/Local.app", "/a/Mine.app", "/a/Other.app"}));
}

TEST_F(CatalogFiles, UnwritableFolderKeepsTheListsAndTheOldFile) {
    LMAppManager& cat = catalog();
    cat.setAllApps({{cat.appForPath("/a/A.app"), cat.appForPath("/a/B.app")}});
    // Done while the folder can still be written, so that there is an old file to protect once it
    // is locked.
    cat.excludeApp(cat.appForPath("/a/A.app"));
    const Value before = readFile(user(), kExcludedApplicationsFile);
    ASSERT_EQ(before, Value::array({"/a/A.app"}));
    ImmutableFolder locked(user());
    // The skip leaves the test at once. The destructor then does nothing, as the flag was never
    // set.
    if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a folder immutable";
    cat.excludeApp(cat.appForPath("/a/B.app"));
    EXPECT_EQ(names(cat.excludedApps1D()), (Names{"A", "B"}));
    EXPECT_TRUE(cat.includedApps1D().empty());
    EXPECT_EQ(readFile(user(), kExcludedApplicationsFile), before) << "the old file is intact";
    // Favourites were not saved before the lock, so here a failed write must leave no file at all,
    // while the list in memory still changes.
    cat.moveApp(cat.appForPath("/a/A.app"), AppGroup::Favorites, kAtEnd, kAtEnd);
    EXPECT_EQ(names(cat.userApps1D()), Names{"A"});
    EXPECT_FALSE(std::filesystem::exists(user() + "/" + kUserApplicationsFile));
}

TEST_F(CatalogFiles, BestMatch) {
    LMAppManager& cat = catalog();
    auto rec = [&](const char* p) { return cat.appForPath(p); };
    LMAppRef lost = rec("/Applications/Games/Chess.app");
    struct Case {
        const char* what;
        AppList pool;
        LMAppRef expected;
    };
    // With several candidates of the right name, the one sharing more trailing path components
    // wins: /Users/ann/Chess.app shares one with the lost path, /Users/ann/Games/Chess.app shares
    // two. A single candidate is taken even if its folder differs.
    const Case cases[] = {
        {"no candidate", {rec("/x/Mail.app")}, nullptr},
        {"one candidate", {rec("/x/Mail.app"), rec("/elsewhere/Chess.app")}, rec("/elsewhere/Chess.app")},
        {"the longer shared tail", {rec("/Users/ann/Chess.app"), rec("/Users/ann/Games/Chess.app")},
         rec("/Users/ann/Games/Chess.app")},
        {"a tie goes to the earlier", {rec("/p/Games/Chess.app"), rec("/q/Games/Chess.app")}, rec("/p/Games/Chess.app")},
        {"names compare with case", {rec("/Applications/Games/chess.app")}, nullptr},
        {"empty pool", {}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(LMAppManager::bestMatchForApp(lost, c.pool), c.expected) << c.what;
    // The search runs over all columns: the first offers one shared component, the second two, so
    // an early match does not end it.
    EXPECT_EQ(LMAppManager::bestMatchForApp(lost, AppColumns{{rec("/u/Chess.app")}, {rec("/u/Games/Chess.app")}}),
              rec("/u/Games/Chess.app"));
    EXPECT_EQ(LMAppManager::bestMatchForApp(nullptr, AppList{lost}), nullptr);
    // Several candidates that share no component at all give nothing.
    LMAppRef renamed = rec("/Applications/Chess.app/Contents");
    // Contents.x and Contents.y have the right name once the extension is off, but as path
    // components they differ from Contents, so the shared tail is empty for both.
    EXPECT_EQ(LMAppManager::bestMatchForApp(renamed, AppList{rec("/a/Contents.x"), rec("/b/Contents.y")}), nullptr);
}

TEST_F(CatalogFiles, MovedFavouriteIsFoundAgainAtItsPlace) {
    LMAppManager& cat = catalog();
    const std::string moved = bundle("Games/Chess.app");
    // appPath only forms the path, while bundle also makes the folder, so this record points at
    // nothing on disk.
    LMAppRef lost = cat.appForPath(appPath("Chess.app"));        // its bundle is gone
    LMAppRef renamed = cat.appForPath(appPath("Checkers.app"));  // gone too, and renamed: not found
    LMAppRef kept = cat.appForPath(bundle("Mail.app"));
    cat.setAllApps({{cat.appForPath(moved), kept}});
    cat.moveApp(kept, AppGroup::Favorites, kAtEnd, kAtEnd);
    // Column 0 appends to the first bunch, giving Mail, Chess; kAtEnd as the column starts a new
    // bunch, which Checkers gets.
    cat.moveApp(lost, AppGroup::Favorites, 0, kAtEnd);
    cat.moveApp(renamed, AppGroup::Favorites, kAtEnd, kAtEnd);
    // Puts Checkers first in the flat list alone, so that the two orders differ before the search.
    cat.moveApp(renamed, AppGroup::FavoritesFlat, 0, 0);
    cat.loadIconsForApps(cat.userApps1D());
    // The icon load runs on a queue, so its result has to be waited for before isPathValid is
    // looked at.
    drainIconQueue();
    ASSERT_FALSE(lost->isPathValid());
    cat.locateUserApps();
    EXPECT_EQ(cat.userApps()[0][1], cat.appForPath(moved));
    EXPECT_EQ(cat.userApps()[0][0], kept);
    // No app in allApps is called Checkers, so the lost favourite stays where it is instead of
    // being dropped.
    EXPECT_EQ(cat.userApps()[1][0], renamed);
    EXPECT_EQ(names(cat.userApps1D()), (Names{"Mail", "Chess", "Checkers"})) << "the bunch order replaces the flat one";
    EXPECT_EQ(readFile(user(), kUserApplications1DFile),
              Value::array({kept->path(), moved, renamed->path()}));
}

TEST_F(CatalogFiles, FavouriteNeverCheckedIsNotReplaced) {
    LMAppManager& cat = catalog();
    LMAppRef present = cat.appForPath(bundle("Chess.app"));
    // Offers a tempting match of the same name, which would be taken if the favourite were thought
    // lost.
    cat.setAllApps({{cat.appForPath(bundle("Games/Chess.app"))}});
    cat.moveApp(present, AppGroup::Favorites, kAtEnd, kAtEnd);
    // isPathValid is also false for a bundle that exists but has not been checked, so false alone
    // must not count as gone.
    ASSERT_FALSE(present->isPathValid()) << "no icon load yet";
    cat.locateUserApps();
    EXPECT_EQ(cat.userApps()[0][0], present);
}

TEST_F(CatalogFiles, TwoLostFavouritesNeverShareAReplacement) {
    LMAppManager& cat = catalog();
    LMAppRef one = cat.appForPath("/gone/a/Chess.app"), two = cat.appForPath("/gone/b/Chess.app");
    LMAppRef found = cat.appForPath(bundle("Chess.app"));
    cat.setAllApps({{found}});
    cat.moveApp(one, AppGroup::Favorites, kAtEnd, kAtEnd);
    cat.moveApp(two, AppGroup::Favorites, 0, kAtEnd);
    cat.locateUserApps();
    // The first favourite takes the one bundle found. For the second there is then no free match,
    // so it keeps its old record rather than becoming a duplicate.
    EXPECT_EQ(cat.userApps()[0], (AppList{found, two}));
}

}  // namespace
}  // namespace lumo::testing
