// Which items of a folder the scan takes as applications, folders or skips.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DesktopEntryTestFixture.h"
#include "platform/linux/XdgFileSystem.h"
#include "support/Log.h"

namespace lumo {
namespace {

using testing::XdgTree;

const char* kindName(ScanKind kind) {
    switch (kind) {
        case ScanKind::Skip: return "skip";
        case ScanKind::Application: return "application";
        case ScanKind::Folder: return "folder";
    }
    return "?";
}

struct KindCase {
    const char* file;      // below a folder that is no XDG applications folder
    const char* contents;  // nullptr: make a folder instead
    ScanKind expected;
};

class DesktopEntryScanKindTest : public ::testing::Test {
protected:
    XdgTree tree;
};

TEST_F(DesktopEntryScanKindTest, KindOfEachItem) {
    const std::string megabyteLine = "[Desktop Entry]\nType=Application\nName=" + std::string(2 << 20, 'x') + "\n";
    const std::string garbage("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe[Desktop Entry]\n\x01\x02", 24);
    const KindCase cases[] = {
        {"plain.desktop", "[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n", ScanKind::Application},
        {"hidden.desktop", "[Desktop Entry]\nType=Application\nName=H\nExec=true\nHidden=true\n", ScanKind::Skip},
        {"nodisplay.desktop", "[Desktop Entry]\nType=Application\nName=N\nExec=true\nNoDisplay=true\n", ScanKind::Skip},
        {"tryexec-missing.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=x\nTryExec=/nonexistent/lumo-x\n",
         ScanKind::Skip},
        {"tryexec-found.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=sh\nTryExec=sh\n",
         ScanKind::Application},
        {"link-type.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org\n", ScanKind::Skip},
        {"no-type.desktop", "[Desktop Entry]\nName=NoType\nExec=true\n", ScanKind::Skip},
        {"no-name.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", ScanKind::Skip},
        {"bad-utf8-name.desktop", "[Desktop Entry]\nType=Application\nName=\xc3\x28\xff\nExec=true\n", ScanKind::Skip},
        {"other-group.desktop", "[Something Else]\nType=Application\nName=O\n", ScanKind::Skip},
        {"empty.desktop", "", ScanKind::Skip},
        {"garbage.desktop", garbage.c_str(), ScanKind::Skip},
        {"huge.desktop", megabyteLine.c_str(), ScanKind::Skip},
        {".invisible.desktop", "[Desktop Entry]\nType=Application\nName=I\nExec=true\n", ScanKind::Skip},
        {"readme.txt", "[Desktop Entry]\nType=Application\nName=R\nExec=true\n", ScanKind::Skip},
        {"Games", nullptr, ScanKind::Folder},
        {"Odd.desktop", nullptr, ScanKind::Folder},
        {"Tools.framework", nullptr, ScanKind::Skip},
        {".git", nullptr, ScanKind::Skip},
    };
    XdgFileSystem fs;
    LogCapture log;
    for (const KindCase& c : cases) {
        std::string path = c.contents ? tree.write(std::string("scan/") + c.file, c.contents)
                                      : tree.folder(std::string("scan/") + c.file);
        EXPECT_STREQ(kindName(fs.scanKind(path)), kindName(c.expected)) << c.file;
    }
    // The garbage entry's reason is logged, and only once however often it is met.
    fs.scanKind(tree.path("scan/garbage.desktop"));
    EXPECT_EQ(log.count(tree.path("scan/garbage.desktop")), 1u);
    EXPECT_EQ(log.count(tree.path("scan/plain.desktop")), 0u);
}

TEST_F(DesktopEntryScanKindTest, LinksFollowTheAliasRule) {
    const std::string real = tree.writeEntry("elsewhere/real.desktop", "Real");
    tree.folder("elsewhere/Folder");
    struct LinkCase {
        std::string link;
        std::string target;
        ScanKind expected;
    } cases[] = {
        // A linked entry outside the applications folders is an alias: the real one counts.
        {tree.path("scan/alias.desktop"), real, ScanKind::Skip},
        // Inside them the desktop lists it under its own id (Flatpak's exports are links).
        {tree.sys1Apps() + "/exported.desktop", real, ScanKind::Application},
        {tree.path("scan/linked-folder"), tree.path("elsewhere/Folder"), ScanKind::Folder},
        {tree.path("scan/linked.framework"), tree.path("elsewhere/Folder"), ScanKind::Skip},
        {tree.path("scan/dangling.desktop"), tree.path("elsewhere/none.desktop"), ScanKind::Skip},
        {tree.path("scan/loop-a"), tree.path("scan/loop-b"), ScanKind::Skip},
        {tree.path("scan/loop-b"), tree.path("scan/loop-a"), ScanKind::Skip},
    };
    tree.folder("scan");
    for (const LinkCase& c : cases) ASSERT_EQ(::symlink(c.target.c_str(), c.link.c_str()), 0) << c.link;
    XdgFileSystem fs;
    for (const LinkCase& c : cases) EXPECT_STREQ(kindName(fs.scanKind(c.link)), kindName(c.expected)) << c.link;
    EXPECT_TRUE(fs.isSymbolicLink(tree.path("scan/alias.desktop")));
    EXPECT_FALSE(fs.isSymbolicLink(real));
    EXPECT_EQ(fs.resolveSymbolicLink(tree.path("scan/alias.desktop")), std::optional<std::string>(real));
    EXPECT_EQ(fs.resolveSymbolicLink(tree.path("scan/loop-a")), std::nullopt);
    EXPECT_EQ(fs.resolveSymbolicLink(tree.path("scan/dangling.desktop")), std::nullopt);
}

TEST_F(DesktopEntryScanKindTest, PipeNamedLikeAnEntryDoesNotBlock) {
    tree.folder("scan");
    const std::string pipe = tree.path("scan/pipe.desktop");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    XdgFileSystem fs;
    EXPECT_EQ(fs.scanKind(pipe), ScanKind::Skip);
}

TEST_F(DesktopEntryScanKindTest, EarlierFolderHidesTheSameId) {
    const std::string user = tree.writeEntry("home/.local/share/applications/editor.desktop", "Mine");
    const std::string system = tree.writeEntry("sys1/applications/editor.desktop", "System");
    // Nested entries take their folders into the id: sys1's "kde/term.desktop" is "kde-term.desktop".
    const std::string nested = tree.writeEntry("sys1/applications/kde/term.desktop", "Nested");
    const std::string flatTwin = tree.writeEntry("sys2/applications/kde-term.desktop", "Flat twin");
    // A hidden user entry is how a user removes a system entry: it still hides it.
    tree.write("home/.local/share/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nName=V\nHidden=true\n");
    const std::string viewer = tree.writeEntry("sys2/applications/viewer.desktop", "Viewer");
    const std::string alone = tree.writeEntry("sys2/applications/alone.desktop", "Alone");

    XdgFileSystem fs;
    EXPECT_EQ(fs.scanKind(user), ScanKind::Application);
    EXPECT_EQ(fs.scanKind(system), ScanKind::Skip);
    EXPECT_EQ(fs.scanKind(nested), ScanKind::Application);
    EXPECT_EQ(fs.scanKind(flatTwin), ScanKind::Skip);
    EXPECT_EQ(fs.scanKind(viewer), ScanKind::Skip);
    EXPECT_EQ(fs.scanKind(alone), ScanKind::Application);
    EXPECT_EQ(fs.applicationFolders().desktopFileId(nested), std::optional<std::string>("kde-term.desktop"));
    EXPECT_EQ(fs.applicationFolders().pathForDesktopFileId("kde-term.desktop"), std::optional<std::string>(nested));
    EXPECT_EQ(fs.applicationFolders().pathForDesktopFileId("missing.desktop"), std::nullopt);
    EXPECT_EQ(fs.applicationFolders().pathForDesktopFileId("..-..-sys2-applications-alone.desktop"), std::nullopt);

    // A user entry made later hides the system one from the next listing on.
    tree.writeEntry("home/.local/share/applications/alone.desktop", "Mine now");
    fs.listFolder(tree.sys2Apps());
    EXPECT_EQ(fs.scanKind(alone), ScanKind::Skip);
    std::filesystem::remove(tree.userApps() + "/alone.desktop");
    fs.listFolder(tree.sys2Apps());
    EXPECT_EQ(fs.scanKind(alone), ScanKind::Application);
}

// A folder of many entries is read ahead on helpers while the scan goes through its
// listing: the kinds are those of entries read one by one, other threads asking the
// reader meanwhile get the same entries, and an entry nobody asked for is read too.
TEST_F(DesktopEntryScanKindTest, ListingAFolderOfManyEntriesReadsThemAhead) {
    const char* contents[] = {
        "[Desktop Entry]\nType=Application\nName=App\nExec=true\n",
        "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\n",
        "[Desktop Entry]\nType=Application\nExec=true\n",
        "\x01\x02\xff\xfe garbage",
        "[Desktop Entry]\nType=Application\nName=T\nTryExec=/no/such/program\n",
    };
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back(tree.write("many/e" + std::to_string(100 + i) + ".desktop", contents[i % 5]));
    const std::string unasked = tree.write("many/unasked.desktop", contents[0]);
    ASSERT_EQ(::mkfifo(tree.path("many/pipe.desktop").c_str(), 0600), 0);
    tree.folder("many/sub.desktop");
    tree.folder("other");

    XdgFileSystem fs;
    const LogCapture log;
    ASSERT_EQ(fs.listFolder(tree.path("many"))->size(), 63u);
    // Icon workers ask the reader for entries while the scan asks for their kinds.
    std::atomic<int> wrongNames{0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 4; ++t)
        askers.emplace_back([&] {
            for (std::size_t i = 0; i < paths.size(); i += 5)
                if (fs.reader()->read(paths[i])->name != "App") ++wrongNames;
        });
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_STREQ(kindName(fs.scanKind(paths[i])), i % 5 == 0 ? "application" : "skip") << paths[i];
    EXPECT_EQ(fs.scanKind(tree.path("many/pipe.desktop")), ScanKind::Skip);
    EXPECT_EQ(fs.scanKind(tree.path("many/sub.desktop")), ScanKind::Folder);
    for (std::thread& asker : askers) asker.join();
    EXPECT_EQ(wrongNames.load(), 0);

    // The next listing keeps what the read-ahead read. Overwritten in place with as
    // many bytes and the old times, only an entry read already still reads as one.
    fs.listFolder(tree.path("other"));
    struct stat before {};
    ASSERT_EQ(::stat(unasked.c_str(), &before), 0);
    tree.write("many/unasked.desktop", std::string(static_cast<std::size_t>(before.st_size), 'x'));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, unasked.c_str(), times, 0), 0);
    EXPECT_EQ(fs.scanKind(unasked), ScanKind::Application);
}

TEST_F(DesktopEntryScanKindTest, ListingAFolder) {
    tree.writeEntry("scan/b.desktop", "B");
    tree.writeEntry("scan/.a.desktop", "A");
    tree.folder("scan/c");
    XdgFileSystem fs;
    // Hidden names are listed too: the scan kind decides what they are.
    EXPECT_EQ(fs.listFolder(tree.path("scan")), (std::vector<std::string>{".a.desktop", "b.desktop", "c"}));
    EXPECT_EQ(fs.listFolder(tree.path("no-such-folder")), std::nullopt);
    EXPECT_EQ(fs.listFolder(tree.path("scan/b.desktop")), std::nullopt);
    struct stat b {};
    ASSERT_EQ(::stat(tree.path("scan/b.desktop").c_str(), &b), 0);
    EXPECT_EQ(fs.fileNumber(tree.path("scan/b.desktop")), std::optional<std::uint64_t>(b.st_ino));
    EXPECT_EQ(fs.fileNumber(tree.path("scan/none")), std::nullopt);
    EXPECT_TRUE(fs.exists(tree.path("scan/c")));
    EXPECT_FALSE(fs.exists(tree.path("scan/none")));
}

// The scan asks for an item's content stamp right after its kind: an edit shows as
// another stamp, and an item other than the one just taken has none to tell.
TEST_F(DesktopEntryScanKindTest, ContentStampIsOfTheItemJustTaken) {
    const std::string a = tree.writeEntry("scan/a.desktop", "A");
    const std::string b = tree.writeEntry("scan/b.desktop", "B");
    const std::string hidden = tree.write("scan/h.desktop", "[Desktop Entry]\nType=Application\nName=H\nExec=true\nHidden=true\n");
    XdgFileSystem fs;
    ASSERT_EQ(fs.scanKind(a), ScanKind::Application);
    const std::uint64_t first = fs.contentStamp(a);
    EXPECT_NE(first, 0u);
    ASSERT_EQ(fs.scanKind(a), ScanKind::Application);
    EXPECT_EQ(fs.contentStamp(a), first) << "unchanged";
    ASSERT_EQ(fs.scanKind(hidden), ScanKind::Skip);
    EXPECT_EQ(fs.contentStamp(hidden), 0u);
    EXPECT_EQ(fs.contentStamp(a), first) << "a skipped item takes nothing";
    ASSERT_EQ(fs.scanKind(b), ScanKind::Application);
    EXPECT_NE(fs.contentStamp(b), 0u);
    EXPECT_EQ(fs.contentStamp(a), 0u) << "not the item just taken";
    tree.writeEntry("scan/a.desktop", "A renamed at more length");
    ASSERT_EQ(fs.scanKind(a), ScanKind::Application);
    EXPECT_NE(fs.contentStamp(a), first) << "edited";
}

}  // namespace
}  // namespace lumo
