// The window matcher's entries, listed one at a time from the XDG folders, must be
// the entries GIO itself lists: the same ids, each from the folder that wins.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fakes/TempFolder.h"
#include "platform/linux/EwmhEntryFacts.h"
#include "platform/linux/XdgApplicationFolders.h"

namespace lumo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// A user folder and two system folders; GLib reads the folders once per process,
// so the tree is made once, before the first GIO call (ctest runs each test alone).
class InstalledEntries {
public:
    // Built on the first call and kept until the process ends, so the environment variables keep
    // pointing at the folders GLib has remembered.
    static InstalledEntries& shared() {
        static InstalledEntries tree;
        return tree;
    }
    // GLib caches its user data folder at the first ask. A different path here means something
    // asked before the constructor set XDG_DATA_HOME.
    bool gioUsesTree() const { return std::string(g_get_user_data_dir()) == _root.file("user"); }
    std::string file(const std::string& relative) const { return _root.file(relative); }

private:
    // The root is declared before the variables, so it exists when their paths are built from it.
    InstalledEntries()
        : _dataHome("XDG_DATA_HOME", _root.file("user")),
          _dataDirs("XDG_DATA_DIRS", _root.file("first") + ":" + _root.file("second")) {
        entry("user/applications/editor.desktop", "Exec=true\nStartupWMClass=Mine\n");
        entry("first/applications/editor.desktop", "Exec=false\n");               // hidden by the user's own
        entry("first/applications/kde/viewer.desktop", "Exec=true\n");            // "kde-viewer.desktop"
        entry("first/applications/kde/tools/probe.desktop", "Exec=true\n");       // "kde-tools-probe.desktop"
        entry("second/applications/quiet.desktop", "Exec=true\nNoDisplay=true\n");
        entry("user/applications/removed.desktop", "Exec=true\nHidden=true\n");  // the user removed it
        entry("second/applications/removed.desktop", "Exec=true\n");
        // The group then holds Type twice, and GKeyFile lets the last one win, so this is a link
        // and no application.
        entry("second/applications/link.desktop", "Type=Link\nURL=https://example.org\n");
        _root.write("second/applications/notes.txt", "not an entry\n");
        _root.write("second/applications/broken.desktop", "no group at all\n");
    }
    // The relative path serves as Name, so two files sharing an id still differ in content.
    void entry(const std::string& relative, const std::string& keys) const {
        _root.write(relative, "[Desktop Entry]\nType=Application\nName=" + relative + "\n" + keys);
    }

    TempFolder _root;
    ScopedEnv _dataHome, _dataDirs;
};

// Keyed by id, the comparison with GIO's list doesn't depend on the order either side lists its
// entries in.
std::map<std::string, std::string> fileById(const std::vector<EntryFacts>& facts) {
    std::map<std::string, std::string> files;
    for (const EntryFacts& f : facts) files[f.id] = f.path;
    return files;
}

// Each filename belongs to its app info, so it is copied into the map before the list and its
// objects are released.
std::map<std::string, std::string> whatGioLists() {
    std::map<std::string, std::string> files;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next)
        if (G_IS_DESKTOP_APP_INFO(item->data))
            files[g_app_info_get_id(G_APP_INFO(item->data))] = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(item->data));
    g_list_free_full(all, g_object_unref);
    return files;
}

class DesktopFileIdsTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running against the machine's own entries.
    void SetUp() override {
        if (!tree.gioUsesTree()) GTEST_SKIP() << "GLib read its folders before the tree was made";
    }
    // Initialised while the fixture is constructed, hence before SetUp makes its first GLib call.
    InstalledEntries& tree = InstalledEntries::shared();
};

TEST_F(DesktopFileIdsTest, TheEntriesAreThoseGioListsEachFromTheFolderThatWins) {
    const auto facts = fileById(loadEntryFacts());
    EXPECT_EQ(facts, whatGioLists());
    EXPECT_EQ(facts.at("editor.desktop"), tree.file("user/applications/editor.desktop"));
    EXPECT_EQ(facts.at("kde-viewer.desktop"), tree.file("first/applications/kde/viewer.desktop"));
    EXPECT_EQ(facts.at("kde-tools-probe.desktop"), tree.file("first/applications/kde/tools/probe.desktop"));
    // NoDisplay keeps an entry out of menus but not out of this list, unlike Hidden.
    EXPECT_EQ(facts.count("quiet.desktop"), 1u);
}

TEST_F(DesktopFileIdsTest, AnIdFoundAgainInALaterFolderIsListedOnceInTheFoldersOrder) {
    // Ids come from file names alone, so the removed, link and broken entries count too. Nine
    // .desktop files give seven ids: the user's editor and removed come first, and their later
    // twins add nothing. Within a folder the ids are sorted, so kde-tools-probe precedes
    // kde-viewer.
    const std::vector<std::string> ids = XdgApplicationFolders().desktopFileIds();
    const std::vector<std::string> expected{"editor.desktop",          "removed.desktop",    "kde-tools-probe.desktop",
                                            "kde-viewer.desktop",      "broken.desktop",     "link.desktop",
                                            "quiet.desktop"};
    EXPECT_EQ(ids, expected);
}

TEST_F(DesktopFileIdsTest, TheUsersOwnEntryKeepsItsClues) {
    for (const EntryFacts& f : loadEntryFacts()) {
        if (f.id != "editor.desktop") continue;
        // Only the user's file sets this class, so the value also shows which of the two editor
        // files was read.
        EXPECT_EQ(f.startupWMClass, "Mine");
        EXPECT_FALSE(f.explicitCluesOnly);
        return;
    }
    ADD_FAILURE() << "editor.desktop is missing";
}

}  // namespace
}  // namespace lumo
