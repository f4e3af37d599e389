/*
 * Drives the scan folder list through the preferences it is bound to: a test stores rows under
 * "searchDirectories", edits them through the controller, then reads back paths, selection or the
 * number of change notifications. The fixture points HOME at a temporary folder before the list
 * exists, so "~" expands to a known place. Storing rows also notifies, so a test that counts
 * changes resets the counter just before its edit.
 */
#include "shell/LMArrayController.h"

#include <gtest/gtest.h>

#include "fakes/FakeFileSystem.h"
#include "fakes/TempFolder.h"
#include "support/Preferences.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// The stored form of the list: an array with one dictionary per row, its path kept exactly as
// written, "~" included.
Value rows(std::initializer_list<const char*> paths) {
    ValueArray out;
    for (const char* p : paths) out.push_back(Value::dictionary({{"path", p}}));
    return Value(std::move(out));
}

class ScanFolderList : public ::testing::Test {
protected:
    ScanFolderList() : home("HOME", tmp.file("home")) {}

    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < list.count(); ++i) out.push_back(list.pathAt(i));
        return out;
    }
    void setRows(std::initializer_list<const char*> paths) { prefs.setObject("searchDirectories", rows(paths)); }
    int changesOfTheList() const { return changes; }

    // The defaults are registered before the observer is added, so changes made by that step are
    // not counted. onChange is set first because the observer calls it unchecked, and an empty
    // std::function throws.
    void SetUp() override {
        LMArrayController::registerDefaultsAndConvert(prefs);
        observer.onChange = [this] { ++changes; };
        prefs.addObserver(&observer, "searchDirectories", kObserveNewAndOld, nullptr);
    }
    // The observer is destroyed before prefs, being declared after it, so prefs must let go of the
    // pointer here.
    void TearDown() override { prefs.removeObserver(&observer, "searchDirectories", nullptr); }

    struct CountingObserver : KeyValueObserver {
        std::function<void()> onChange;
        void observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange&, void*) override {
            onChange();
        }
    };

    // Declaration order matters: home takes its folder from tmp, and the list is built on prefs
    // and fileSystem.
    TempFolder tmp;
    ScopedEnv home;
    Preferences prefs;
    FakeFileSystem fileSystem;
    LMArrayController list{prefs, &fileSystem};
    CountingObserver observer;
    int changes = 0;
};

// The drop row counts in the list as it was before the move, so the block starts at that row less
// the moved rows above it: rows 0 and 2 dropped at 4 start at 4 - 2 = 2, rows 0 and 4 dropped at 2
// start at 2 - 1 = 1. Rows outside the list are clamped first, so 99 gives 5 - 1 = 4 and -5 gives
// 0.
TEST_F(ScanFolderList, TheMoveKeepsTheBlockInOrderWhereTheDropPointed) {
    struct Case {
        const char* what;
        IndexSet moved;
        std::int64_t dropRow;
        std::vector<std::string> order;
        IndexSet selection;
    };
    const Case cases[] = {
        {"rows 0 and 2 down to 4", {0, 2}, 4, {"/1", "/3", "/0", "/2", "/4"}, {2, 3}},
        {"rows 3 and 4 up to 1", {3, 4}, 1, {"/0", "/3", "/4", "/1", "/2"}, {1, 2}},
        {"rows on both sides of the drop", {0, 4}, 2, {"/1", "/0", "/4", "/2", "/3"}, {1, 2}},
        {"a row onto its own place", {2}, 2, {"/0", "/1", "/2", "/3", "/4"}, {2}},
        {"below the last row appends", {1}, 99, {"/0", "/2", "/3", "/4", "/1"}, {4}},
        {"above the first row", {3}, -5, {"/3", "/0", "/1", "/2", "/4"}, {0}},
    };
    for (const Case& c : cases) {
        setRows({"/0", "/1", "/2", "/3", "/4"});
        ScanFolderDrop drop;
        drop.fromThisTable = true;
        drop.movedRows.assign(c.moved.begin(), c.moved.end());
        changes = 0;
        ASSERT_TRUE(list.acceptDrop(drop, c.dropRow)) << c.what;
        EXPECT_EQ(paths(), c.order) << c.what;
        EXPECT_EQ(list.selectionIndexes(), c.selection) << c.what;
        EXPECT_LE(changesOfTheList(), 1) << c.what << ": one edit, one change of the setting";
    }
}

// The copy goes in at row 3 and nothing is taken out, so "/1" stands twice; copied rows are not
// checked for duplicates as inserted paths are.
TEST_F(ScanFolderList, AltDragCopiesTheRowsAndLeavesTheOriginalsInPlace) {
    setRows({"/0", "/1", "/2", "/3"});
    ScanFolderDragPayload payload = list.writeRows({1});
    ScanFolderDrop drop{true, true, payload.movedRows, payload.copiedRows, {}};
    EXPECT_EQ(list.validateDrop(drop, 2).operation, DropOperation::Copy);
    ASSERT_TRUE(list.acceptDrop(drop, 3));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/0", "/1", "/2", "/1", "/3"}));
    EXPECT_EQ(list.selectionIndexes(), (IndexSet{3}));

    drop.copiedRows.reset();
    EXPECT_FALSE(list.acceptDrop(drop, 0)) << "an Alt drag without the rows' copies is refused";
    EXPECT_EQ(list.count(), 5u);
}

TEST_F(ScanFolderList, DragPayloadCarriesAFilePathOnlyForOneRowWithAPath) {
    prefs.setObject("searchDirectories",
                    Value::array({Value::dictionary({{"path", "~/apps"}}), Value::dictionary({{"path", ""}}),
                                  Value("not a row")}));
    EXPECT_EQ(list.writeRows({0}).filePath, tmp.file("home") + "/apps");
    EXPECT_FALSE(list.writeRows({1}).filePath) << "an empty path";
    EXPECT_FALSE(list.writeRows({0, 1}).filePath) << "two rows";
    // Row 2 is a plain string instead of a dictionary, yet it still travels with the drag.
    ScanFolderDragPayload two = list.writeRows({0, 2, 7});
    EXPECT_EQ(two.movedRows, (std::vector<std::int64_t>{0, 2})) << "a row number past the end is left out";
    EXPECT_EQ(two.copiedRows.size(), 2u);
}

// The target is one below the proposed row: 2 becomes 3, and -1 becomes 0. The list's own rows
// move, while outside paths are copied.
TEST_F(ScanFolderList, DropsAreRetargetedBelowTheProposedRow) {
    ScanFolderDrop own{true, false, {}, {}, {}};
    ScanFolderDrop other;
    other.filePaths = {"/x"};
    EXPECT_EQ(list.validateDrop(own, 2).row, 3);
    EXPECT_EQ(list.validateDrop(own, 2).operation, DropOperation::Move);
    EXPECT_EQ(list.validateDrop(other, -1).row, 0);
    EXPECT_EQ(list.validateDrop(other, 0).operation, DropOperation::Copy);
}

TEST_F(ScanFolderList, InsertingSkipsListedFoldersAndWritesTheHomeFolderAsTilde) {
    setRows({"/opt/apps", "~/tools"});
    list.setSelectionIndexes({1});
    changes = 0;
    // Paths are compared in expanded, tidied form: the first equals "~/tools" under this HOME, and
    // a trailing slash makes no new folder.
    list.insertPaths({tmp.file("home") + "/tools", "/opt/apps/", "/opt/apps"}, 0);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/opt/apps", "~/tools"})) << "every one is listed already";
    EXPECT_EQ(list.selectionIndexes(), (IndexSet{1})) << "nothing added, the selection stays";
    EXPECT_EQ(changesOfTheList(), 0);

    // Chosen folders go in below the selected row 1, as rows 2 and 3. "/srv/x/../y" reduces to
    // "/srv/y", so the third path is a duplicate within the same call.
    list.insertChosenPaths({tmp.file("home") + "/games/", "/srv/x/../y", "/srv/y"});
    EXPECT_EQ(paths(), (std::vector<std::string>{"/opt/apps", "~/tools", "~/games", "/srv/y"}));
    EXPECT_EQ(list.selectionIndexes(), (IndexSet{2, 3}));
    EXPECT_EQ(changesOfTheList(), 1) << "a changed list rescans once";

    list.setSelectionIndexes({});
    list.insertChosenPaths({"/first"});
    EXPECT_EQ(list.pathAt(0), "/first") << "with nothing selected the chooser's folders go to the top";
}

TEST_F(ScanFolderList, DroppedFilesKeepOnlyApplicationsAndFolders) {
    setRows({"/a"});
    tmp.write("drop/Tool.desktop", "[Desktop Entry]\n");
    tmp.write("drop/notes.txt", "x");
    std::filesystem::create_directories(tmp.file("drop/folder"));
    ScanFolderDrop drop;
    drop.filePaths = {tmp.file("drop/notes.txt"), tmp.file("drop/missing")};
    EXPECT_FALSE(list.acceptDrop(drop, 0)) << "neither is an application or a folder";
    EXPECT_EQ(paths(), (std::vector<std::string>{"/a"}));

    // One usable path is enough to accept the drop; the text file is left out without failing it.
    // Row 5 of a one-row list means the end.
    drop.filePaths = {tmp.file("drop/notes.txt"), tmp.file("drop/folder"), tmp.file("drop/Tool.desktop")};
    ASSERT_TRUE(list.acceptDrop(drop, 5));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/a", tmp.file("drop/folder"), tmp.file("drop/Tool.desktop")}));
}

TEST_F(ScanFolderList, RemovingTheSelectionAndRowNumbers) {
    setRows({"/0", "/1", "/2"});
    list.setSelectionIndexes({0, 2, 9});
    list.removeSelection();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/1"}));
    EXPECT_TRUE(list.selectionIndexes().empty());

    // 0x100000002 keeps its low 32 bits and becomes 2, while the negative row is left out.
    EXPECT_EQ(LMArrayController::indexSetFromRows({3, 1, -1, 0x100000002LL}), (IndexSet{1, 2, 3}))
        << "numbers are read as 32-bit integers";
    // Strictly above: of these rows just 0 and 2 are less than 4.
    EXPECT_EQ(LMArrayController::rowsAboveRow(4, {0, 2, 4, 6}), 2u);
    EXPECT_EQ(LMArrayController::rowsAboveRow(0, {0, 2}), 0u);
}

// The stored string survives until an edit succeeds. The move names row 0 of an empty list and is
// refused; the insert replaces the string with an array, its row 3 cut back to the end.
TEST_F(ScanFolderList, ASettingOfTheWrongTypeReadsAsNoRowsUntilEdited) {
    prefs.setObject("searchDirectories", Value("a string"));
    EXPECT_EQ(list.count(), 0u);
    ScanFolderDrop drop{true, false, {0}, {}, {}};
    EXPECT_FALSE(list.acceptDrop(drop, 0));
    EXPECT_EQ(prefs.objectForKey("searchDirectories"), Value("a string")) << "a refused drop writes nothing";
    list.insertPaths({"/x"}, 3);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/x"}));
}

// Converting turns each plain path into a row under the new key and removes the old key. A case
// marked as converted is compared with the fixed rows "/a" and "~/b".
TEST(ScanFolderListConversion, TheOlderListOfPlainPathsMovesOnce) {
    struct Case {
        const char* what;
        Value older;
        bool converted;
    };
    const Case cases[] = {
        {"two paths", Value::array({Value("/a"), Value("~/b")}), true},
        {"an empty list is left alone", Value::array({}), false},
        {"a string is left alone", Value("/a"), false},
    };
    for (const Case& c : cases) {
        Preferences prefs;
        prefs.setObject("scanDirectories", c.older);
        LMArrayController::registerDefaultsAndConvert(prefs);
        if (c.converted) {
            EXPECT_EQ(prefs.objectForKey("searchDirectories"), rows({"/a", "~/b"})) << c.what;
            EXPECT_FALSE(prefs.hasUserValue("scanDirectories")) << c.what;
        } else {
            // The user has no value under the new key, so the read further down gets the
            // registered default.
            EXPECT_FALSE(prefs.hasUserValue("searchDirectories")) << c.what;
            EXPECT_TRUE(prefs.hasUserValue("scanDirectories")) << c.what;
            EXPECT_TRUE(prefs.objectForKey("searchDirectories").isArray()) << c.what << ": the default list";
        }
    }
}

}  // namespace
}  // namespace lumo
