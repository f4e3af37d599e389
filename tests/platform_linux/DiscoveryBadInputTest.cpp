// Entries and folders no desktop should hold: the scan takes the rest, never
// hangs, and says once per entry why it passed one by.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "DiscoveryLinuxFixture.h"

namespace lumo {
namespace {

using testing::DiscoveryLinuxFixture;

// Each test fills a private applications folder with broken, looping or very many files, scans it
// through the real Linux services, and checks both the catalogued paths and the captured log.
// Roots are set before the catalog is first asked for, and the log is read after the scans. Where
// the watch is started too, the kernel's events are pumped before the virtual clock is moved on.
class DiscoveryBadInputTest : public DiscoveryLinuxFixture {};

TEST_F(DiscoveryBadInputTest, BadEntriesAreSkippedAndLoggedOncePerKind) {
    const std::string apps = tree.sys1Apps();
    // The first entry's length is given as 20 because its bytes include zeros, at which a plain C
    // string would end. The two nameless entries share one reason, so only a-nameless.desktop is
    // logged with its path; an undecodable Name counts as none.
    struct Bad {
        const char* file;
        std::string contents;
        const char* reason;
        bool firstOfItsKind;  // said with its path; the others of the kind are counted
    } bad[] = {
        {"garbage.desktop", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x01", 20), "is not a desktop entry", true},
        {"a-nameless.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", "has no Name", true},
        {"bad-utf8.desktop", "[Desktop Entry]\nType=Application\nName=\xff\xfe\xc3\nExec=true\n", "has no Name", false},
        {"huge-line.desktop", "[Desktop Entry]\nType=Application\nName=Big\nComment=" + std::string(3 << 20, 'a') + "\n",
         "is larger than 1 MiB", true},
    };
    for (const Bad& b : bad) tree.write("sys1/applications/" + std::string(b.file), b.contents);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the scan has
    // to look at the file's type first or it would hang.
    ASSERT_EQ(::mkfifo((apps + "/pipe.desktop").c_str(), 0600), 0);
    tree.link("sys1/applications/dangling.desktop", tree.path("nowhere"));
    tree.writeEntry("sys1/applications/good.desktop", "Good");
    setRoots({apps});

    catalog().fullScan();
    // The second scan meets the same bad entries; the counts below stay at one only if it does not
    // report them again.
    catalog().fullScan();
    EXPECT_EQ(catalogued(), std::vector<std::string>{apps + "/good.desktop"});
    for (const Bad& b : bad) {
        const std::size_t said = b.firstOfItsKind ? 1 : 0;
        EXPECT_EQ(log.count(apps + "/" + b.file), said) << b.file;
        EXPECT_EQ(log.count(std::string(b.file) + ": it " + b.reason), said) << b.file;
    }
    // Two are a-nameless.desktop and bad-utf8.desktop; the other kinds have one entry each.
    EXPECT_EQ(log.count("Skipped 2 desktop entries in all: each has no Name."), 1u) << "counted, and not again";
    EXPECT_EQ(log.count(apps + "/pipe.desktop: it is a pipe, a socket or a device."), 1u);
    EXPECT_EQ(log.count(apps + "/dangling.desktop: it is a link that loops or leads nowhere."), 1u);
}

TEST_F(DiscoveryBadInputTest, ManyEntriesOfOneKindAreOneLineWithTheirCount) {
    const std::string apps = tree.sys1Apps();
    for (int i = 0; i < 1500; ++i)
        tree.write("sys1/applications/hidden-" + std::to_string(i) + ".desktop",
                   "[Desktop Entry]\nType=Application\nName=H\nExec=true\nHidden=true\n");
    setRoots({apps});
    catalog().fullScan();
    EXPECT_EQ(log.count("Skipping desktop entry"), 1u) << "one example with its path";
    EXPECT_EQ(log.count("Skipped 1,500 desktop entries in all: each "), 1u);
    // Two lines are expected above; the limit leaves room for a few others but not for one per
    // entry.
    EXPECT_LE(log.messages().size(), 4u);
}

TEST_F(DiscoveryBadInputTest, UnlistableFoldersAndLinkLoopsEndTheScan) {
    tree.writeEntry("sys1/applications/a/one.desktop", "One");
    tree.link("sys1/applications/a/back-up", tree.sys1Apps());       // a loop through the root
    tree.link("sys1/applications/a/b/self", tree.sys1Apps() + "/a/b");  // a folder holding itself
    tree.link("sys1/applications/a/b/twin", tree.sys1Apps() + "/a");  // another way into a
    tree.link("sys1/applications/knot-1", tree.sys1Apps() + "/knot-2");
    tree.link("sys1/applications/knot-2", tree.sys1Apps() + "/knot-1");
    tree.writeEntry("sys1/applications/two.desktop", "Two");
    tree.write("not-a-folder", "plain file");
    // With so deep a limit, the depth cannot be what ends the loops quickly: the scan has to
    // recognise folders it has already been in. It also has to list one.desktop once, though
    // back-up and twin lead to it again.
    prefs.setInteger("maxFolderRecursionDepth", 99);
    setRoots({tree.sys1Apps(), tree.path("no-such-folder"), tree.path("not-a-folder")});

    catalog().fullScan();
    std::vector<std::string> found = catalogued();
    // Sorted because only the set of entries matters here, not the order in which the scan found
    // them.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{tree.sys1Apps() + "/a/one.desktop", tree.sys1Apps() + "/two.desktop"}));
    EXPECT_EQ(catalog().allApps().size(), 1u);  // the unlistable roots give no column
    EXPECT_EQ(catalog().depth(), 0);

    catalog().startSpotlightQuery();  // the watch meets the same loops
    EXPECT_TRUE(catalog().isQueryRunning());
}

TEST_F(DiscoveryBadInputTest, FolderOfOneHundredThousandFiles) {
    const std::string crowd = tree.folder("sys1/applications/crowd");
    for (int i = 0; i < 100000; ++i) {
        const std::string path = crowd + "/file-" + std::to_string(i) + ".dat";
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The one entry among 100,000 other files must still be found.
    tree.writeEntry("sys1/applications/crowd/needle.desktop", "Needle");
    setRoots({tree.sys1Apps()});
    catalog().fullScan();
    EXPECT_EQ(catalogued(), std::vector<std::string>{crowd + "/needle.desktop"});
    catalog().startSpotlightQuery();
    tree.writeEntry("sys1/applications/crowd/second.desktop", "Second");
    // The new file's event has to be taken from the kernel first, since that starts the delay; the
    // clock then runs it out, and the rescan adds the second entry to the needle.
    pump();
    loop.advance(5.0);
    EXPECT_EQ(catalogued().size(), 2u);
}

}  // namespace
}  // namespace lumo
