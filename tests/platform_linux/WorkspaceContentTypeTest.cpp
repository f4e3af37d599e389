// "Can open" and "prefers" from content types, against the private tree's own
// entries: sniffed types, supertypes, URL schemes, and the bytes-only type
// that matches nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/ContentTypeQueries.h"
#include "platform/linux/DesktopEntryName.h"
#include "support/PathComponents.h"

namespace lumo {
namespace {

using testing::WorkspaceDesktop;
using Names = std::set<std::string>;

// The fixture writes three sample files, of plain text, C source and raw bytes, and the tests ask
// ContentTypeQueries for their types, the applications for them and whether a given entry can open
// them. The queries run against the entries of one WorkspaceDesktop shared by all tests, so files
// written by one test may still be there for the next. Lists of entry paths are reduced to sets of
// short names, which leaves their order out of the comparison.
class WorkspaceContentTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no query is judged against the
        // machine's real entries.
        if (!desktop.gioUsesTree()) GTEST_SKIP() << "GLib read other XDG folders earlier in this process; run alone";
        textWithoutExtension = desktop.write("types/notes", "Plain words in a file\nwith no name extension.\n");
        cSource = desktop.write("types/main.c", "#include <stdio.h>\nint main(void) { return 0; }\n");
        // The length has to be given: the data begins with a zero byte, and without a length the
        // string would be empty.
        bytes = desktop.write("types/blob", std::string("\x00\x01\x02\xff\xfe\x00\x10\x80", 8));
    }

    // Entry names (file names without ".desktop") of entry paths.
    Names names(const std::vector<std::string>& paths) {
        Names result;
        for (const auto& p : paths) result.insert(withoutDesktopSuffix(lastPathComponent(p)));
        return result;
    }

    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    std::string textWithoutExtension, cSource, bytes;
};

TEST_F(WorkspaceContentTypeTest, TypeIsSniffedFromContentsAndURLsUseTheirScheme) {
    struct Case {
        std::string url;
        std::string type;
    } cases[] = {
        {textWithoutExtension, "text/plain"},
        {"file://" + textWithoutExtension, "text/plain"},
        {cSource, "text/x-csrc"},
        {bytes, "application/octet-stream"},
        {"lumo-test://anything", "x-scheme-handler/lumo-test"},
        {"HTTPS://example.org", "x-scheme-handler/https"},
        {desktop.file("types/not-there.txt"), ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentTypeQueries::contentTypeOf(c.url), c.type) << c.url;
}

// C source is also plain text, so main.c is accepted by the text applications record-files and
// record-file as well as by the two listed for its own type. Only those two prefer it. The raw
// bytes get nobody, in either list.
TEST_F(WorkspaceContentTypeTest, CanAcceptListsTheTypeAndItsSupertypesPreferListsTheTypeOnly) {
    struct Case {
        std::string url;
        Names accept;
        Names prefer;
    } cases[] = {
        {textWithoutExtension, {"record-files", "record-file"}, {"record-files", "record-file"}},
        {cSource, {"csource-editor", "record-uris", "record-files", "record-file"}, {"csource-editor", "record-uris"}},
        {"lumo-test://x", {"record-uris"}, {"record-uris"}},
        {desktop.file("types"), {"record-folder"}, {"record-folder"}},
        {bytes, {}, {}},
        {"https://example.org/", {}, {}},
        {desktop.file("types/not-there.txt"), {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(ContentTypeQueries::applicationsForURL(c.url)), c.accept) << c.url;
        EXPECT_EQ(names(ContentTypeQueries::applicationsPreferringURL(c.url)), c.prefer) << c.url;
    }
}

TEST_F(WorkspaceContentTypeTest, CanApplicationOpenFollowsTheListsAndTheEntrysOwnTypes) {
    // This entry lies outside the applications folder, so only its own MimeType line can speak for
    // it. It names text/plain alone, yet must open main.c through the supertype.
    const std::string outside = desktop.write("elsewhere/text-viewer.desktop",
                                              "[Desktop Entry]\nType=Application\nName=T\nExec=true %f\nMimeType=text/plain;\n");
    // The link has a path of its own outside the applications folder, but must be judged like the
    // entry it leads to.
    const std::string linked = desktop.file("elsewhere/linked-record-files.desktop");
    ::symlink(desktop.entry("record-files").c_str(), linked.c_str());
    // Supertypes work in one direction: a text application opens C source, but csource-editor does
    // not open plain text. A missing entry or an empty path gives false, not an error.
    struct Case {
        std::string entry, url;
        bool canOpen;
    } cases[] = {
        {desktop.entry("record-files"), textWithoutExtension, true},
        {desktop.entry("record-files"), cSource, true},
        {desktop.entry("csource-editor"), textWithoutExtension, false},
        {desktop.entry("record-any"), bytes, false},
        {desktop.entry("record-any"), textWithoutExtension, false},
        {outside, cSource, true},
        {outside, "lumo-test://x", false},
        {linked, textWithoutExtension, true},
        {desktop.entry("record-uris"), "lumo-test://x", true},
        {desktop.file("elsewhere/none.desktop"), textWithoutExtension, false},
        {"", textWithoutExtension, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentTypeQueries::canApplicationOpen(c.entry, c.url), c.canOpen) << c.entry << " " << c.url;
}

// The identifier works with or without its .desktop ending. An unknown or empty one gives no value
// at all, which callers can tell from a path.
TEST_F(WorkspaceContentTypeTest, ApplicationIsFoundByItsDesktopFileId) {
    EXPECT_EQ(ContentTypeQueries::applicationPathForIdentifier("record-files"), desktop.entry("record-files"));
    EXPECT_EQ(ContentTypeQueries::applicationPathForIdentifier("record-files.desktop"), desktop.entry("record-files"));
    EXPECT_EQ(ContentTypeQueries::applicationPathForIdentifier("no-such-app"), std::nullopt);
    EXPECT_EQ(ContentTypeQueries::applicationPathForIdentifier(""), std::nullopt);
}

}  // namespace
}  // namespace lumo
