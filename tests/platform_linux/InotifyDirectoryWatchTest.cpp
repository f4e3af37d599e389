// The live watch: what it reports as entries come, go and change, pumped from
// the GLib main context the way the desktop's main loop runs it.

#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "fakes/TempFolder.h"
#include "platform/linux/InotifyDirectoryWatch.h"

namespace lumo {
namespace {

using testing::TempFolder;

// The tests start a watch on a temporary folder, change files below it, and call pump() to have
// the queued kernel events delivered. The fixture's handler sorts each update into sets of added,
// removed and changed paths and counts the calls. Nothing is delivered until pump() runs, so
// several changes can be made first and judged together. The sets keep growing, which is why
// clear() separates the steps of a test. Comparing sets leaves the order of reports out of the
// result.
std::set<std::string> paths(const std::vector<WatchedItem>& items) {
    std::set<std::string> out;
    for (const WatchedItem& item : items) out.insert(item.path);
    return out;
}

class InotifyDirectoryWatchTest : public ::testing::Test {
protected:
    // Levels count from the root's own entries: a.desktop is at level 1 and sub/b.desktop at level
    // 2. The text file is there to be ignored at every depth.
    InotifyDirectoryWatchTest() {
        tmp.write("root/a.desktop", "x");
        tmp.write("root/sub/b.desktop", "x");
        tmp.write("root/sub/deeper/c.desktop", "x");  // level 3: beyond a depth of 2
        tmp.write("root/readme.txt", "x");
    }
    void start(int depth) {
        ASSERT_TRUE(watch.start({tmp.file("root")}, depth, [this](const WatchUpdate& u) {
            // Counts calls, not items, which is what lets the burst test tell batches from single
            // events.
            ++reports;
            for (const WatchedItem& i : u.added) added.insert(i.path);
            for (const WatchedItem& i : u.removed) removed.insert(i.path);
            for (const WatchedItem& i : u.changed) changed.insert(i.path);
            // Stays true once set, and clear() leaves it alone, so one overflow in any report is
            // remembered.
            overflowed = overflowed || u.overflowed;
        }));
    }
    // Everything the kernel has queued is dispatched without waiting.
    void pump() {
        // FALSE means do not block; the loop ends when an iteration dispatches nothing. This is
        // enough because the kernel queues an inotify event before the file operation that caused
        // it returns.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    void clear() {
        added.clear();
        removed.clear();
        changed.clear();
        reports = 0;
    }
    std::string file(const std::string& relative) { return tmp.file(relative); }

    TempFolder tmp;
    // Declared after tmp, so the watch is destroyed before the folder it looks at.
    InotifyDirectoryWatch watch;
    int reports = 0;
    bool overflowed = false;
    std::set<std::string> added, removed, changed;
};

// With a depth of 2, root and sub are watched and two entries found. A depth of 3 takes in deeper
// as well, which brings the third entry.
TEST_F(InotifyDirectoryWatchTest, FirstGatheringStopsAtTheDepth) {
    start(2);
    EXPECT_EQ(paths(watch.currentItems()), (std::set<std::string>{file("root/a.desktop"), file("root/sub/b.desktop")}));
    EXPECT_EQ(watch.watchedFolderCount(), 2u);
    watch.stop();
    start(3);
    EXPECT_EQ(paths(watch.currentItems()).size(), 3u);
    EXPECT_TRUE(watch.isRunning());
}

TEST_F(InotifyDirectoryWatchTest, ReportsEntriesAddedRemovedAndChanged) {
    start(2);
    pump();
    // Entries present at the start come through currentItems(), not as added items in a report.
    EXPECT_EQ(reports, 0);

    // Five files are written but only the first two may be reported: the others lie too deep, lack
    // the .desktop ending, or have a hidden name.
    tmp.write("root/new.desktop", "x");
    tmp.write("root/sub/new2.desktop", "x");
    tmp.write("root/sub/deeper/too-deep.desktop", "x");
    tmp.write("root/notes.txt", "x");
    tmp.write("root/.hidden.desktop", "x");
    pump();
    EXPECT_EQ(added, (std::set<std::string>{file("root/new.desktop"), file("root/sub/new2.desktop")}));
    EXPECT_TRUE(removed.empty());
    clear();

    tmp.write("root/a.desktop", "rewritten");
    pump();
    EXPECT_EQ(changed, std::set<std::string>{file("root/a.desktop")});
    EXPECT_TRUE(added.empty());
    clear();

    // An editor's save: a hidden temporary file renamed over the entry.
    tmp.write("root/sub/.b.desktop.tmp", "saved");
    // The rename replaces an entry that is already known, so it must count as one change, not as a
    // removal and an addition.
    std::filesystem::rename(file("root/sub/.b.desktop.tmp"), file("root/sub/b.desktop"));
    pump();
    EXPECT_EQ(changed, std::set<std::string>{file("root/sub/b.desktop")});
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(removed.empty());
    clear();

    std::filesystem::remove(file("root/new.desktop"));
    // Moving an entry out of the root has to look the same as deleting it; the new place is not
    // watched.
    std::filesystem::rename(file("root/a.desktop"), file("outside.desktop"));
    pump();
    EXPECT_EQ(removed, (std::set<std::string>{file("root/new.desktop"), file("root/a.desktop")}));
}

TEST_F(InotifyDirectoryWatchTest, FoldersThatComeAndGo) {
    // With a depth of 3, root is level 1, root/pack level 2 and root/pack/inner level 3, so
    // r.desktop in deepest stays unseen.
    start(3);
    // A folder moved in whole brings its entries and is watched from then on.
    tmp.write("staging/pack/p.desktop", "x");
    tmp.write("staging/pack/inner/q.desktop", "x");
    tmp.write("staging/pack/inner/deepest/r.desktop", "x");  // level 4 once moved in
    // The rename causes an event for the folder alone, none for the files inside, so the watch has
    // to walk the folder to find them.
    std::filesystem::rename(file("staging/pack"), file("root/pack"));
    pump();
    EXPECT_EQ(added, (std::set<std::string>{file("root/pack/p.desktop"), file("root/pack/inner/q.desktop")}));
    clear();
    tmp.write("root/pack/inner/later.desktop", "x");
    pump();
    EXPECT_EQ(added, std::set<std::string>{file("root/pack/inner/later.desktop")});
    clear();

    std::filesystem::remove_all(file("root/sub"));
    pump();
    // Entries in nested folders must be reported too, each under its full path.
    EXPECT_EQ(removed, (std::set<std::string>{file("root/sub/b.desktop"), file("root/sub/deeper/c.desktop")}));
    clear();
    tmp.write("root/sub/b.desktop", "back");  // recreated: watched afresh
    pump();
    EXPECT_EQ(added, std::set<std::string>{file("root/sub/b.desktop")});
}

TEST_F(InotifyDirectoryWatchTest, LinkLoopsAndStop) {
    // The link points back to root from inside it. At a depth of 99 the limit would not end the
    // walk early, so folders already visited have to be recognised.
    ASSERT_EQ(::symlink(file("root").c_str(), file("root/sub/loop").c_str()), 0);
    start(99);
    EXPECT_EQ(watch.watchedFolderCount(), 3u);  // root, sub, deeper; the loop leads back to root
    watch.stop();
    EXPECT_FALSE(watch.isRunning());
    tmp.write("root/after-stop.desktop", "x");
    pump();
    EXPECT_EQ(reports, 0);
}

TEST_F(InotifyDirectoryWatchTest, ABurstArrivesInFewReportsAndLosesNothing) {
    start(2);
    for (int i = 0; i < 500; ++i) tmp.write("root/burst-" + std::to_string(i) + ".desktop", "x");
    pump();
    EXPECT_FALSE(overflowed);
    EXPECT_EQ(added.size(), 500u);
    EXPECT_GE(reports, 1);
    EXPECT_LT(reports, 500);  // read in batches, not one report per event
}

TEST_F(InotifyDirectoryWatchTest, LostEventsAreRegathered) {
    // Stays 0 when the limit cannot be read, and the test is then skipped.
    int queueLimit = 0;
    if (FILE* f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
        if (std::fscanf(f, "%d", &queueLimit) != 1) queueLimit = 0;
        std::fclose(f);
    }
    if (queueLimit <= 0 || queueLimit > 40000) GTEST_SKIP() << "the kernel's event queue is too long to fill here";
    start(2);
    // Each new file queues a creation and a close: enough of them overflow the queue.
    const int files = queueLimit / 2 + 100;
    // With a limit of 16384, for example, this writes 8292 files, or at least 16584 events.
    // Nothing is pumped meanwhile, so the queue cannot drain.
    for (int i = 0; i < files; ++i) tmp.write("root/sub/flood-" + std::to_string(i) + ".desktop", "x");
    // Removed while the queue is already full, so its event is lost. Only comparing a new
    // gathering with the known entries can reveal it.
    std::filesystem::remove(file("root/a.desktop"));
    pump();
    EXPECT_TRUE(overflowed);
    EXPECT_EQ(added.size(), static_cast<std::size_t>(files));
    EXPECT_TRUE(removed.count(file("root/a.desktop")));
    clear();
    tmp.write("root/sub/after.desktop", "x");  // the watches survived the re-gathering
    pump();
    EXPECT_EQ(added, std::set<std::string>{file("root/sub/after.desktop")});
}

// A missing root does not make start() fail, and the other root is gathered as usual. A depth of 1
// leaves out sub/b.desktop.
TEST_F(InotifyDirectoryWatchTest, UnwatchableRootIsNoFailure) {
    ASSERT_TRUE(watch.start({file("no-such-folder"), file("root")}, 1, [](const WatchUpdate&) {}));
    EXPECT_EQ(paths(watch.currentItems()), std::set<std::string>{file("root/a.desktop")});
}

// A new account has no ~/.local/share/applications until something installs into it.
TEST_F(InotifyDirectoryWatchTest, ARootMadeLaterIsWatchedFromItsNearestParent) {
    // Not even "home" exists yet, so the nearest existing parent is the temporary folder itself.
    // This handler fills only the added and removed sets.
    ASSERT_TRUE(watch.start({file("home/.local/share/applications"), file("root")}, 2, [this](const WatchUpdate& u) {
        for (const WatchedItem& i : u.added) added.insert(i.path);
        for (const WatchedItem& i : u.removed) removed.insert(i.path);
    }));
    // Part of the path appears and is pumped by itself, so the lookout has to move down to the new
    // folders before the rest is made.
    std::filesystem::create_directories(file("home/.local"));
    pump();
    // The remaining folders and the first entry all exist before any event is read. Waiting for an
    // event from each level would miss them, so what is already there has to be gathered.
    std::filesystem::create_directories(file("home/.local/share/applications/sub"));  // mkdir -p at once
    tmp.write("home/.local/share/applications/early.desktop", "x");
    pump();
    tmp.write("home/.local/share/applications/sub/later.desktop", "x");
    pump();
    EXPECT_EQ(added, (std::set<std::string>{file("home/.local/share/applications/early.desktop"),
                                            file("home/.local/share/applications/sub/later.desktop")}));

    // Gone again and made again: looked out for once more.
    std::filesystem::remove_all(file("home/.local"));
    pump();
    // Deleting a parent far above the root still has to report both entries below it.
    EXPECT_EQ(removed.size(), 2u);
    added.clear();
    tmp.write("home/.local/share/applications/again.desktop", "x");
    pump();
    EXPECT_EQ(added, std::set<std::string>{file("home/.local/share/applications/again.desktop")});
    tmp.write("root/still.desktop", "x");
    pump();
    EXPECT_TRUE(added.count(file("root/still.desktop"))) << "the other root is watched as before";
}

}  // namespace
}  // namespace lumo
