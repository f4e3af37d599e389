/*
 * Writes desktop entries and AppStream metainfo files into a temporary share folder, then asks a
 * reader for the version belonging to an entry. The reader gets the applications folder and the
 * data folder separately, and has to find the component that goes with the entry, by its file name
 * or by what it launches. The cases cover that match, the choice among several releases, and the
 * keeping of an answer once read.
 */
#include "platform/linux/AppStreamVersions.h"

#include <gtest/gtest.h>

#include "fakes/TempFolder.h"

namespace lumo {
namespace {

using lumo::testing::TempFolder;

// With empty launches the launchable element is left out, so such a component can be matched only
// by its name.
std::string component(const std::string& id, const std::string& launches, const std::string& releases) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<component type=\"desktop-application\">\n  <id>" + id +
           "</id>\n  <name>" + id + "</name>\n" +
           (launches.empty() ? "" : "  <launchable type=\"desktop-id\">" + launches + "</launchable>\n") +
           "  <releases>" + releases + "</releases>\n</component>\n";
}

class AppStreamVersionsTest : public ::testing::Test {
protected:
    std::string entry(const std::string& id) {
        return tmp.write("share/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=true\n");
    }
    AppStreamVersions versions() {
        return AppStreamVersions(XdgApplicationFolders({tmp.file("share/applications")}), {tmp.file("share")});
    }
    TempFolder tmp;
};

// Releases compare number by number, not as text: 3.10 is newer than 3.9 although it sorts before
// it as a string. It also stands in the middle of the list, so taking the first or last release
// would fail.
TEST_F(AppStreamVersionsTest, TheNewestReleaseIsTheVersionWhereverTheComponentIsKept) {
    struct Case {
        const char* what;
        std::string entryId, metainfoFile, content, expected;
    } cases[] = {
        {"named after the entry, releases out of order", "mail-reader.desktop", "metainfo/mail-reader.metainfo.xml",
         component("mail-reader", "", "<release version=\"3.2.1\"/><release version=\"3.10\"/><release version=\"3.9\"/>"),
         "3.10"},
        {"the older appdata folder", "paint.desktop", "appdata/paint.appdata.xml",
         component("paint", "", "<release version=\"1.0\" date=\"2020-01-01\"/>"), "1.0"},
        {"a reverse-DNS component launching the entry", "notes.desktop", "metainfo/org.example.Notes.metainfo.xml",
         component("org.example.Notes", "notes.desktop", "<release version=\"0.9.2\"/>"), "0.9.2"},
        {"no releases", "bare.desktop", "metainfo/bare.metainfo.xml", component("bare", "", ""), ""},
        {"not a component at all", "broken.desktop", "metainfo/broken.metainfo.xml", "<component><id>", ""},
        {"no metainfo", "plain.desktop", "metainfo/unrelated.metainfo.xml",
         component("unrelated", "other.desktop", "<release version=\"7\"/>"), ""},
    };
    for (const Case& c : cases) {
        tmp.write("share/" + c.metainfoFile, c.content);
        // A new reader for each case, since a reader keeps its answers while the files of earlier
        // cases stay in the folder.
        AppStreamVersions reader = versions();
        AppVersions found = reader.versionsOf(entry(c.entryId));
        EXPECT_EQ(found.shortVersion, c.expected) << c.what;
        EXPECT_EQ(found.buildVersion, "") << c.what;
    }
}

TEST_F(AppStreamVersionsTest, AVersionIsReadOncePerEntry) {
    const std::string path = entry("mail-reader.desktop");
    const std::string metainfo =
        tmp.write("share/metainfo/mail-reader.metainfo.xml", component("mail-reader", "", "<release version=\"2.0\"/>"));
    AppStreamVersions reader = versions();
    EXPECT_EQ(reader.versionsOf(path).shortVersion, "2.0");
    tmp.write("share/metainfo/mail-reader.metainfo.xml", component("mail-reader", "", "<release version=\"2.1\"/>"));
    EXPECT_EQ(reader.versionsOf(path).shortVersion, "2.0") << "kept from the first read";
    // The static function reads the file itself, which proves that the new content is on disk and
    // that 2.0 came from the reader's memory.
    EXPECT_EQ(AppStreamVersions::newestReleaseIn(metainfo), "2.1");
}

}  // namespace
}  // namespace lumo
