// Discovery end to end on Linux: the scan of a generated XDG tree, and the live
// watch bringing exactly one rescan five seconds after the last change, and an
// edited entry shown as it now reads.

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <functional>

#include "DiscoveryLinuxFixture.h"

namespace lumo {
namespace {

using testing::DiscoveryLinuxFixture;

// Every test starts from the same generated tree of eight entries, four of which the desktop
// shows, and follows it through a scan, a change on disk and the rescan the watch brings. The
// change is real, so pump() must hand its events to the watch before loop.advance() moves the
// virtual clock that times the rescan. The fixture's count of scans, compared with its value
// before the change, tells whether a rescan came and that it came once. Dropping the manager and
// asking for the catalog again stands for a restart over the same folders.
class DiscoveryLiveWatchTest : public DiscoveryLinuxFixture {
protected:
    // The PNG is written to memory: the buffer fills the byte array it was given, which therefore
    // has to outlive it. The 48 by 48 size matches the one folder of the icon theme used below.
    static std::string pngOf(QRgb colour) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }
    // The icon's middle pixel as 0xAARRGGBB.
    static std::uint32_t centreColour(const LMAppRef& app) {
        const Bitmap* bitmap = app->hasLoadedIcon() ? app->icon()->bitmap().get() : nullptr;
        // Zero is fully transparent, so a missing icon cannot pass for either of the opaque test
        // colours.
        if (!bitmap) return 0;
        const std::uint8_t* p = bitmap->pixel(bitmap->width() / 2, bitmap->height() / 2);
        // The bitmap stores red, green, blue, alpha, and this puts them in QRgb's order: the bytes
        // ff 00 00 ff become 0xffff0000, the red that pngOf was given.
        return std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    // Shown are the user's editor, Files, Konsole and Chess. The system's editor, the NoDisplay
    // and Hidden entries and the one whose TryExec program does not exist stay out. Later counts
    // rest on these four.
    DiscoveryLiveWatchTest() {
        tree.writeEntry("home/.local/share/applications/editor.desktop", "My Editor");
        tree.writeEntry("sys1/applications/editor.desktop", "System Editor");  // hidden by the user's
        tree.writeEntry("sys1/applications/files.desktop", "Files");
        tree.writeEntry("sys1/applications/kde/konsole.desktop", "Konsole");
        tree.writeEntry("sys1/applications/settings.desktop", "Settings", "NoDisplay=true\n");
        tree.writeEntry("sys2/applications/gone.desktop", "Gone", "Hidden=true\n");
        tree.writeEntry("sys2/applications/tool.desktop", "Tool", "TryExec=/nonexistent/lumo-tool\n");
        tree.writeEntry("sys2/applications/chess.desktop", "Chess");
        setRoots({tree.userApps(), tree.sys1Apps(), tree.sys2Apps()});
    }
};

TEST_F(DiscoveryLiveWatchTest, ScanFindsWhatTheDesktopShows) {
    catalog().fullScan();
    // One column for each root, in the order given to setRoots.
    ASSERT_EQ(catalog().allApps().size(), 3u);
    EXPECT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[0]), std::vector<std::string>{tree.userApps() + "/editor.desktop"});
    EXPECT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[1]),
              (std::vector<std::string>{tree.sys1Apps() + "/files.desktop", tree.sys1Apps() + "/kde/konsole.desktop"}));
    EXPECT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[2]), std::vector<std::string>{tree.sys2Apps() + "/chess.desktop"});
    EXPECT_EQ(catalog().appForPath(tree.userApps() + "/editor.desktop")->name(), "My Editor");
}

TEST_F(DiscoveryLiveWatchTest, AddingAndRemovingEntriesGivesOneRescanAfterTheDebounce) {
    catalog().fullScan();
    catalog().startSpotlightQuery();
    ASSERT_TRUE(catalog().isQueryRunning());
    const int before = scans;

    tree.writeEntry("sys1/applications/new-one.desktop", "New One");
    pump();
    loop.advance(2.0);
    // This second batch comes at 2.0 seconds and starts the delay again, so the scan is due at 7.0
    // and not at 5.0.
    tree.writeEntry("sys2/applications/sub/new-two.desktop", "New Two");
    std::filesystem::remove(tree.sys1Apps() + "/files.desktop");
    tree.write("sys1/applications/notes.txt", "not an entry");
    pump();
    loop.advance(4.9);
    // The clock stands at 6.9. A delay counted from the first change would already have brought a
    // scan.
    EXPECT_EQ(scans, before);
    // The file is gone from the disk, but the catalog keeps its record until the rescan.
    EXPECT_TRUE(holds(tree.sys1Apps() + "/files.desktop"));
    loop.advance(0.1);
    EXPECT_EQ(scans, before + 1);
    EXPECT_TRUE(holds(tree.sys1Apps() + "/new-one.desktop"));
    EXPECT_TRUE(holds(tree.sys2Apps() + "/sub/new-two.desktop"));
    EXPECT_FALSE(holds(tree.sys1Apps() + "/files.desktop"));
    // Picks up events still waiting, so that a late one would show itself as a second scan.
    pump();
    loop.advance(60.0);
    EXPECT_EQ(scans, before + 1);
}

TEST_F(DiscoveryLiveWatchTest, ABurstOfFiveHundredEntriesGivesOneScan) {
    catalog().fullScan();
    catalog().startSpotlightQuery();
    const int before = scans;
    for (int i = 0; i < 500; ++i) {
        // Events are pumped at entries 100, 200, 300 and 400, with a second after each, so the
        // last pump comes at 4.0 and the scan is due at 9.0. Without a fresh start for each batch
        // it would come at 5.0, in the middle of the wait below.
        if (i > 0 && i % 100 == 0) {
            pump();
            loop.advance(1.0);  // an installer taking its time
        }
        tree.writeEntry("sys2/applications/burst/app-" + std::to_string(i) + ".desktop", "App " + std::to_string(i));
    }
    pump();
    loop.advance(4.9);
    EXPECT_EQ(scans, before);
    loop.advance(0.1);
    EXPECT_EQ(scans, before + 1);
    // The 500 new entries and the four shown from the start.
    EXPECT_EQ(catalog().allApps1D().size(), 504u);
    loop.advance(30.0);
    EXPECT_EQ(scans, before + 1);
}

// On Linux a "changed" entry is an edited or replaced file: what the grid shows of it
// follows after the one scan, and an entry turned NoDisplay leaves the catalog.
TEST_F(DiscoveryLiveWatchTest, AnEditedEntryIsShownAsItNowReadsAfterOneScan) {
    tree.write("sys1/icons/hicolor/index.theme",
               "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    tree.write("sys1/icons/hicolor/48x48/apps/red.png", pngOf(0xffff0000));
    tree.write("sys1/icons/hicolor/48x48/apps/blue.png", pngOf(0xff0000ff));
    tree.writeEntry("sys1/applications/files.desktop", "Files", "Icon=red\n");
    catalog().fullScan();
    // Icons are loaded through a queue, so it has to be emptied before a colour can be compared;
    // the same holds after the rescan.
    drainIconQueue();
    catalog().startSpotlightQuery();
    const std::string files = tree.sys1Apps() + "/files.desktop", chess = tree.sys2Apps() + "/chess.desktop";
    // This reference is kept across the rescan, so the checks below prove that the existing record
    // is brought up to date and not merely replaced by another.
    LMAppRef record = catalog().appForPath(files);
    ASSERT_EQ(record->name(), "Files");
    ASSERT_EQ(centreColour(record), 0xffff0000u);
    ASSERT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[1]).front(), files) << "Files before Konsole";
    const int before = scans;

    tree.writeEntry("sys1/applications/files.desktop", "Zoo of Files", "Icon=blue\n");  // edited in place
    // Replaced in one step, as a package update does.
    tree.writeEntry("sys2/applications/chess.new", "Chess", "NoDisplay=true\n");
    // The new file becomes an entry only with this rename, since chess.new lacks the ending. The
    // watch therefore sees a file moved into place, not one written to.
    std::filesystem::rename(tree.sys2Apps() + "/chess.new", chess);
    pump();
    loop.advance(4.9);
    EXPECT_EQ(scans, before) << "the usual debounce";
    loop.advance(0.1);
    EXPECT_EQ(scans, before + 1);
    drainIconQueue();

    EXPECT_EQ(record->name(), "Zoo of Files");
    EXPECT_TRUE(record->containsLetter('z')) << "letters of the new name";
    EXPECT_EQ(centreColour(record), 0xff0000ffu) << "the new icon";
    // Files stood before Konsole; as Zoo of Files it sorts after it.
    EXPECT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[1]),
              (std::vector<std::string>{tree.sys1Apps() + "/kde/konsole.desktop", files}))
        << "its place by the new name";
    EXPECT_FALSE(holds(chess)) << "NoDisplay now";
    loop.advance(10.0);
    EXPECT_EQ(scans, before + 1);
}

TEST_F(DiscoveryLiveWatchTest, AScanFolderMadeAfterStartIsPickedUp) {
    // Nothing exists at this path when the watch starts, not even its parent opt, so the watch has
    // to notice the folders being made as well as the entry inside.
    const std::string later = tree.path("home/.local/opt/applications");
    setRoots({later, tree.sys1Apps()});
    catalog().fullScan();
    catalog().startSpotlightQuery();
    const int before = scans;
    tree.writeEntry("home/.local/opt/applications/installed.desktop", "Installed Later");
    pump();
    loop.advance(5.0);
    EXPECT_EQ(scans, before + 1);
    EXPECT_TRUE(holds(later + "/installed.desktop"));
    ASSERT_EQ(catalog().allApps().size(), 2u);
    EXPECT_EQ(LMAppManager::pathsFromApps(catalog().allApps()[0]), std::vector<std::string>{later + "/installed.desktop"})
        << "its own column, first as in the settings";
}

// Installed, edited or removed while Lumo was not running: the stored catalog is shown at
// once, and the usual scan five seconds later brings it up to date.
TEST_F(DiscoveryLiveWatchTest, WhatChangedWhileLumoWasStoppedShowsAfterStart) {
    const std::string stamps = tree.path("lumo/user/ScanFolders.plist");
    // The cases run in turn on one tree, and each leaves its change behind for the next. An empty
    // expectedEntry means that nothing changed and no scan may come.
    struct Case {
        const char* what;
        std::function<void()> whileStopped;
        std::string expectedEntry;  // held after the scan; empty: no scan comes
    } cases[] = {
        {"nothing", [] {}, ""},
        {"installed", [&] { tree.writeEntry("sys2/applications/installed.desktop", "Installed"); },
         tree.sys2Apps() + "/installed.desktop"},
        {"installed in a new folder", [&] { tree.writeEntry("sys1/applications/new/deep.desktop", "Deep"); },
         tree.sys1Apps() + "/new/deep.desktop"},
        {"renamed in place", [&] { tree.writeEntry("sys1/applications/files.desktop", "Files Renamed"); },
         tree.sys1Apps() + "/files.desktop"},
    };
    for (const Case& c : cases) {
        catalog().rescanAllAppsPrioritizingGroup(-1);
        catalog().startSpotlightQuery();
        // The digest written once the scan's own thread is done with it.
        std::filesystem::remove(stamps);
        catalog().fullScan();
        // The file was removed just before the scan, so finding it again shows that this round's
        // digest is written and not one left from an earlier round.
        ASSERT_TRUE(loop.runUntil([&] { return std::filesystem::exists(stamps); })) << c.what;
        drainIconQueue();
        // The next call of catalog() builds a new manager over the same folders, which must start
        // from what this one stored.
        manager.reset();  // Lumo ends

        c.whileStopped();
        const int before = scans;
        catalog().rescanAllAppsPrioritizingGroup(-1);
        EXPECT_EQ(scans, before) << c.what << ": the stored catalog, at once";
        catalog().startSpotlightQuery();
        // Waits for the comparison with the stored digest to ask for a scan. When nothing changed
        // that must not happen, so a short limit is enough; the result is not looked at because
        // the count of scans below decides.
        loop.runUntil([&] { return catalog().isFullScanTimerPending(); }, c.expectedEntry.empty() ? 1.0 : 10.0);
        loop.advance(5.0);
        EXPECT_EQ(scans, before + (c.expectedEntry.empty() ? 0 : 1)) << c.what;
        if (!c.expectedEntry.empty()) { EXPECT_TRUE(holds(c.expectedEntry)) << c.what; }
        drainIconQueue();
        manager.reset();
    }
    // The last round dropped its manager, so one more is built here, and the new name has to come
    // from the stored catalog.
    EXPECT_EQ(catalog().appForPath(tree.sys1Apps() + "/files.desktop")->name(), "Files Renamed");
}

TEST_F(DiscoveryLiveWatchTest, AnEntryOneLevelPastTheDepthBringsAScanButNoRecord) {
    catalog().fullScan();
    const int before = scans;
    // Set after the first scan, so the lower limit applies to the watch started next and to the
    // rescan.
    prefs.setInteger("maxFolderRecursionDepth", 1);
    catalog().startSpotlightQuery();
    tree.writeEntry("sys2/applications/deeper/far.desktop", "Far");
    pump();
    loop.advance(5.0);
    // The watch reacts to a change one level below what the scan takes in, so a rescan comes but
    // leaves the entry out.
    EXPECT_EQ(scans, before + 1);
    EXPECT_FALSE(holds(tree.sys2Apps() + "/deeper/far.desktop"));
}

}  // namespace
}  // namespace lumo
