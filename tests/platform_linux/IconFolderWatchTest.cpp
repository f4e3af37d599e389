// The icon folder watch: files that appear, change and go in the folders it was
// given, folders that are made (or made again) later, what it passes over, and
// the bound on what it holds. Pumped from the GLib main context as Lumo runs it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fakes/GLibPump.h"
#include "fakes/TempFolder.h"
#include "platform/linux/IconFolderWatch.h"
#include "support/Log.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::TempFolder;

// Gathers what the watch reports into sets, so a test asks whether a name has come in, not how
// many events the kernel sent for it. The folder is declared before the watch and is removed after
// it has gone.
class IconFolderWatchTest : public ::testing::Test {
protected:
    // May be called again without a stop() between: the new folders take the place of the old
    // ones.
    void start(const std::vector<std::string>& relative) {
        std::vector<std::string> folders;
        for (const std::string& r : relative) folders.push_back(tmp.file(r));
        ASSERT_TRUE(watch.start(folders, [this](const IconFolderReport& r) {
            ++reports;
            names.insert(r.fileNames.begin(), r.fileNames.end());
            folders_.insert(r.folders.begin(), r.folders.end());
        }));
    }
    // True also for a name that came in earlier, so clear() must come before an action whose
    // report matters.
    bool reported(const std::string& name) {
        return pumpUntil([&] { return names.count(name) > 0; });
    }
    void clear() {
        names.clear();
        folders_.clear();
    }
    std::string file(const std::string& relative) const { return tmp.file(relative); }

    TempFolder tmp;
    IconFolderWatch watch;
    int reports = 0;
    std::set<std::string> names, folders_;
};

TEST_F(IconFolderWatchTest, FilesThatAppearChangeOrGoAreReportedWithTheirFolder) {
    tmp.write("icons/apps/kept.png", "old");
    tmp.write("icons/apps/gone.png", "x");
    tmp.write("icons/apps/touched.png", "x");
    start({"icons/apps"});
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"written new", "new.png", [&] { tmp.write("icons/apps/new.png", "png"); }},
        {"written over in place", "kept.png", [&] { tmp.write("icons/apps/kept.png", "new"); }},
        {"renamed into place, as a package is unpacked", "unpacked.png",
         [&] {
             // Written beside the watched folder first, so the rename is the one thing that
             // happens inside it and must be enough for a report.
             tmp.write("icons/unpacked.png.tmp", "png");
             std::filesystem::rename(file("icons/unpacked.png.tmp"), file("icons/apps/unpacked.png"));
         }},
        {"removed", "gone.png", [&] { std::filesystem::remove(file("icons/apps/gone.png")); }},
        {"linked", "link.png", [&] { ::symlink("kept.png", file("icons/apps/link.png").c_str()); }},
        {"made readable", "touched.png",
         [&] { std::filesystem::permissions(file("icons/apps/touched.png"), std::filesystem::perms::owner_all); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        c.act();
        EXPECT_TRUE(reported(c.name));
        // Compared as a whole set: a report that named the parent icons folder as well would fail.
        EXPECT_EQ(folders_, std::set<std::string>{file("icons/apps")});
    }
}

TEST_F(IconFolderWatchTest, AFolderMadeLaterIsWatchedAndTheFilesItCameWithAreReported) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"made with its parents, then written into",
         [&] {
             // Nothing is pumped between making the folder and writing the file, so the file is
             // there before the watch can turn to the folder. No event will tell of it; it must be
             // found by looking inside.
             std::filesystem::create_directories(file("share/icons/hicolor/64x64/apps"));
             tmp.write("share/icons/hicolor/64x64/apps/lateicon.png", "png");
         }},
        {"moved into place with its files",
         [&] {
             tmp.write("staging/hicolor/64x64/apps/lateicon.png", "png");
             std::filesystem::create_directories(file("share/icons"));
             // The whole tree arrives with one rename, so the folders below hicolor never announce
             // themselves and the watch has to look down the path on its own.
             std::filesystem::rename(file("staging/hicolor"), file("share/icons/hicolor"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second round starts over from an empty share folder, which is then the nearest one
        // that exists for the lookout.
        std::filesystem::remove_all(file("share"));
        std::filesystem::create_directories(file("share"));
        start({"share/icons/hicolor/64x64/apps"});
        EXPECT_EQ(watch.watchedFolderCount(), 0u);
        EXPECT_EQ(watch.watchCount(), 1u) << "one lookout, on the nearest folder that exists";
        clear();
        c.make();
        ASSERT_TRUE(reported("lateicon.png"));
        EXPECT_TRUE(folders_.count(file("share/icons/hicolor/64x64/apps")));
        EXPECT_EQ(watch.watchedFolderCount(), 1u);
        EXPECT_EQ(watch.watchCount(), 1u) << "the lookout went once the folder was there";
        tmp.write("share/icons/hicolor/64x64/apps/second.png", "png");
        EXPECT_TRUE(reported("second.png")) << "the new folder is watched itself";
    }
}

TEST_F(IconFolderWatchTest, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    tmp.write("icons/apps/a.png", "x");
    start({"icons/apps"});
    std::filesystem::remove_all(file("icons/apps"));
    ASSERT_TRUE(reported("a.png"));
    // Waits until the watch has let the removed folder go; made again sooner, the return would not
    // be tested on its own.
    ASSERT_TRUE(pumpUntil([&] { return watch.watchedFolderCount() == 0; }));
    clear();
    tmp.write("icons/apps/b.png", "x");
    EXPECT_TRUE(reported("b.png"));
    EXPECT_EQ(watch.watchedFolderCount(), 1u);
}

TEST_F(IconFolderWatchTest, WhatLiesBesideOrBelowTheFoldersIsPassedOver) {
    tmp.write("icons/apps/a.png", "x");
    std::filesystem::create_directories(file("icons/apps/sub"));
    // icons/missing does not exist, so its lookout sits on icons and does see beside.png and
    // other, which must not pass as icon files.
    start({"icons/apps", "icons/missing/apps"});
    tmp.write("icons/apps/sub/below.png", "x");
    tmp.write("icons/beside.png", "x");  // in the lookout for the missing folder
    std::filesystem::create_directories(file("icons/other"));
    // Events come in order: once the last is in, the others would have been too.
    tmp.write("icons/apps/last.png", "x");
    ASSERT_TRUE(reported("last.png"));
    EXPECT_FALSE(names.count("below.png"));
    EXPECT_FALSE(names.count("beside.png"));
    EXPECT_FALSE(names.count("other"));
}

TEST_F(IconFolderWatchTest, MissingFoldersShareTheirLookoutAndTheWatchesStayWithinTheBound) {
    std::vector<std::string> missing;
    // Paths such as base/theme/7x7/apps: base is missing too, so the nearest existing folder is
    // the temporary one for each of them, and one watch serves 50 folders.
    for (int i = 0; i < 50; ++i) missing.push_back("base/theme/" + std::to_string(i) + "x" + std::to_string(i) + "/apps");
    start(missing);
    EXPECT_EQ(watch.watchCount(), 1u);
    watch.stop();

    std::vector<std::string> many;
    // Twenty folders more than the bound allows: the surplus goes unwatched and gives a single log
    // line instead of twenty.
    for (std::size_t i = 0; i < IconFolderWatch::kMaximumWatches + 20; ++i) {
        many.push_back("many/" + std::to_string(i));
        std::filesystem::create_directories(file(many.back()));
    }
    LogCapture log;
    start(many);
    EXPECT_EQ(watch.watchCount(), IconFolderWatch::kMaximumWatches);
    EXPECT_EQ(log.count("icon folders"), 1u) ;
    tmp.write("many/0/first.png", "x");
    EXPECT_TRUE(reported("first.png")) << "the first folders asked for are the ones watched";
}

}  // namespace
}  // namespace lumo
