/*
 * Checks the table that describes the preferences from its three uses: the default scan folders
 * taken from the environment, the observer entries built for a registrar, and the default values a
 * registrar puts into a store. Sizes and positions are fixed here, so adding or moving a row means
 * updating these numbers.
 */
#include "support/PreferenceTable.h"

#include <gtest/gtest.h>

#include "fakes/TempFolder.h"
#include "support/Preferences.h"

namespace lumo {
namespace {

using lumo::testing::ScopedEnv;

TEST(PreferenceTable, ScanFoldersDefaultToTheXdgApplicationFolders) {
    ScopedEnv home("HOME", "/home/ada");
    ScopedEnv dataHome("XDG_DATA_HOME", "");
    // Four entries give two folders: the relative one is dropped, and "/usr/share/" and
    // "/usr/share" are the same folder once the slash is ignored. The empty XDG_DATA_HOME above
    // counts as unset, so the folder under the home comes first, still written with "~".
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/usr/share/:relative/ignored:/var/lib/flatpak/exports/share:/usr/share");
    Value folders = defaultSearchDirectories();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0]["path"].asString(), "~/.local/share/applications");
    EXPECT_EQ(folders[1]["path"].asString(), "/usr/share/applications");
    EXPECT_EQ(folders[2]["path"].asString(), "/var/lib/flatpak/exports/share/applications");
}

TEST(PreferenceTable, ObserverTablesFollowTheirRules) {
    Preferences store;
    ObserverTable catalog = observerTableFor(Registrar::AppManager, store);
    // Must stop the test on a mismatch, as entries 8 and 9 are read by index below.
    ASSERT_EQ(catalog.size(), 10u);
    EXPECT_EQ(catalog.front().keyPath(), "groupContentsSortOrder");
    for (const LMKVO& e : catalog) {
        EXPECT_EQ(e.object(), &store) << e.keyPath();
        EXPECT_FALSE(e.selector().empty()) << e.keyPath();
        EXPECT_EQ(e.observingOptions(), kObserveNewAndOld);
    }
    // The scan-folder rows are observed by the catalog but registered elsewhere.
    EXPECT_EQ(catalog[8].keyPath(), "searchDirectories");
    EXPECT_TRUE(catalog[8].defaultValue().isNull());
    EXPECT_EQ(catalog[9].selector(), "observe_scanDirectories:");

    ObserverTable controller = observerTableFor(Registrar::Controller, store);
    ASSERT_EQ(controller.size(), 24u);
    for (const LMKVO& e : controller) {
        EXPECT_FALSE(e.defaultValue().isNull()) << e.keyPath();
        // Rows without an observer method carry only the object, key path and default.
        EXPECT_EQ(e.context() == nullptr, e.selector().empty()) << e.keyPath();
    }
    EXPECT_EQ(controller[0].selector(), "observe_startAtLogin:");
    EXPECT_TRUE(controller[5].selector().empty());  // hotKeyCode
}

TEST(PreferenceTable, ViewDefaultsCarryArchivedColours) {
    ValueDict grid = defaultsRegisteredBy(Registrar::GridView);
    EXPECT_EQ(grid.size(), 12u);
    Preferences store;
    store.registerDefaults(grid);
    store.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
    EXPECT_EQ(store.colorForKey("iconHighlightColor"), (Color{1, 0, 0, 1}));
    // White is only the fallback, so getting black shows that the registered default was found and
    // its archived colour decoded.
    EXPECT_EQ(store.colorForKey("windowColor", Color::white()), Color::black());
    EXPECT_EQ(store.colorForKey("windowBorderColor"), Color::white());
    EXPECT_EQ(store.integerForKey("maximumIconSize"), 64);
    // No value and no default is null as an object, but reads as 0 when asked for as an integer.
    EXPECT_TRUE(store.objectForKey("applicationLaunchCount").isNull());
    EXPECT_EQ(store.integerForKey("applicationLaunchCount"), 0);
}

}  // namespace
}  // namespace lumo
