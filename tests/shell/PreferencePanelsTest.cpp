/*
 * Runs LMPreferencePanels against a fake sheet host that keeps the set of visible sheets and an
 * ordered log, so a test can check both what is up and how it got there. The fixture wires a full
 * set of services for the exclusion, remover and modifier tests. Tests about opening and closing
 * build a second panels object on the same sheets with just the services they need. Settings pass
 * through a Preferences store, and modifier changes arrive by direct call or through the default
 * notification center.
 */
#include "shell/LMPreferencePanels.h"

#include <gtest/gtest.h>

#include "fakes/CatalogFixture.h"
#include "fakes/FakeAlerts.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "support/NotificationCenter.h"
#include "platform/Alerts.h"
#include "shell/PreferenceSheetsHost.h"
#include "support/Log.h"

namespace lumo {
namespace {

using namespace lumo::testing;

class FakeSheets : public PreferenceSheetsHost {
public:
    bool isSheetVisible(PreferenceSheet sheet) const override { return shown.count(sheet) > 0; }
    void beginSheet(PreferenceSheet sheet) override {
        // A repeated begin would leave the set unchanged but add another event, so it is the log
        // that exposes a sheet begun twice.
        shown.insert(sheet);
        events.push_back("begin " + name(sheet));
    }
    void orderOutSheet(PreferenceSheet sheet) override {
        shown.erase(sheet);
        events.push_back("end " + name(sheet));
    }
    void loadHotKeyControls(std::int64_t code, const HotKeyModifierBoxes& b) override {
        keyCode = code;
        boxes = b;
    }
    void setAdvancedControlsVisible(bool visible) override { advancedVisible = visible; }
    void setNameSubstringsText(const std::string& text) override { substrings = text; }
    void closeColorPicker() override { events.push_back("close picker"); }
    void bringSheetsToFront() override { events.push_back("to front"); }
    std::optional<std::string> chooseApplication() override { return chosen; }

    static std::string name(PreferenceSheet s) {
        return s == PreferenceSheet::Preferences ? "prefs" : s == PreferenceSheet::Exclusion ? "exclusion" : "colours";
    }

    std::set<PreferenceSheet> shown;
    std::vector<std::string> events;
    // Stands for "nothing loaded"; a test can set it back to -1 to find out whether a later call
    // loads the controls again.
    std::int64_t keyCode = -1;
    HotKeyModifierBoxes boxes;
    // Starts as true, the opposite of what opening the preferences must set, so a missing hide
    // call shows up.
    bool advancedVisible = true;
    std::string substrings;
    // Empty means the user cancelled the chooser.
    std::optional<std::string> chosen;
};

class PreferencePanels : public CatalogFixture {
protected:
    void SetUp() override {
        // The defaults go in before the panels are made and before a test reads a default value to
        // compare with later.
        LMAppManager::registerDefaults(prefs);
        PreferencePanelServices s;
        s.sheets = &sheets;
        s.appManager = &catalog();
        s.bundleInfo = &bundleInfo;
        s.workspace = &workspace;
        s.alerts = &alerts;
        s.beep = [this] { ++beeps; };
        s.activateAndShowPanel = [this] { ++panelShown; };
        panels = std::make_unique<LMPreferencePanels>(s, prefs);
    }

    FakeSheets sheets;
    FakeAlerts alerts;
    int beeps = 0, panelShown = 0;
    std::unique_ptr<LMPreferencePanels> panels;
};

TEST(HotKeyModifierBoxesTest, TheFourBitsAndBack) {
    struct Case {
        std::int64_t modifiers;
        HotKeyModifierBoxes boxes;
    };
    // 4352 is 4096 + 256. The second row shows that 4096 alone is control, which leaves 256 for
    // command. Each row is checked in both directions.
    const Case cases[] = {
        {4352, {.control = true, .command = true}},
        {4096, {.control = true}},
        {2048 | 512, {.option = true, .shift = true}},
        {0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotKeyModifierBoxes::fromModifiers(c.modifiers), c.boxes) << c.modifiers;
        EXPECT_EQ(c.boxes.modifiers(), c.modifiers);
    }
    // The extra bits 1 and 0x80000 have no box to live in, so the round trip returns plain 4352.
    EXPECT_EQ(HotKeyModifierBoxes::fromModifiers(4352 | 1 | 0x80000).modifiers(), 4352)
        << "bits that are no modifier box are dropped";
}

TEST_F(PreferencePanels, OpeningReadsTheLoginStateBeforeTheSheetShows) {
    PreferencePanelServices s;
    s.sheets = &sheets;
    // Writes into the sheets' own log, which puts the login read and the sheet's begin in one
    // sequence. The second openPrefs() must add neither.
    s.readStartAtLogin = [this] { sheets.events.push_back("read login state"); };
    LMPreferencePanels withLogin(s, prefs);
    withLogin.openPrefs();
    withLogin.openPrefs();
    EXPECT_EQ(sheets.events, (std::vector<std::string>{"read login state", "begin prefs"}));
}

TEST_F(PreferencePanels, OpeningLoadsTheHotKeyControlsOnceAndClosingFlushesEveryShownSheet) {
    std::string file = temp.file("prefs.plist");
    Preferences stored(file);
    PreferencePanelServices s;
    s.sheets = &sheets;
    LMPreferencePanels onDisk(s, stored);
    // These writes stay in memory for now; the check further down that the file does not exist
    // depends on nothing flushing before a sheet ends.
    stored.setInteger("hotKeyCode", 49);
    stored.setInteger("hotKeyModifiers", 4352);

    onDisk.openPrefs();
    EXPECT_EQ(sheets.keyCode, 49);
    EXPECT_EQ(sheets.boxes, (HotKeyModifierBoxes{.control = true, .command = true}));
    EXPECT_FALSE(sheets.advancedVisible) << "the advanced controls start hidden";
    sheets.keyCode = -1;
    onDisk.openPrefs();
    EXPECT_EQ(sheets.keyCode, -1) << "a second opening while shown does nothing";

    onDisk.openColorSortingOptions();
    onDisk.openColorSortingOptions();
    EXPECT_FALSE(std::filesystem::exists(file));
    // One call takes down both sheets. The colour sheet hangs on the preferences, so it and its
    // picker must go before "end prefs".
    onDisk.closePrefs();
    EXPECT_EQ(sheets.events, (std::vector<std::string>{"begin prefs", "begin colours", "end colours",
                                                       "close picker", "end prefs"}));
    EXPECT_TRUE(std::filesystem::exists(file)) << "ending a sheet flushes the store";
}

TEST_F(PreferencePanels, AdvancedControlsFollowAltOnlyWhileThePreferencesAreUp) {
    panels->modifierKeysChanged(ModifierFlag::Option);
    EXPECT_TRUE(sheets.advancedVisible) << "untouched while the preferences are closed";
    panels->openPrefs();
    EXPECT_EQ(panelShown, 1);
    // The second bit stands in for any other modifier held along with Option; it must not stop the
    // controls from showing.
    panels->modifierKeysChanged(ModifierFlag::Option | 0x20000);
    EXPECT_TRUE(sheets.advancedVisible);
    // The same bit without Option hides them again, so Option alone decides.
    panels->modifierKeysChanged(0x20000);
    EXPECT_FALSE(sheets.advancedVisible);

    // The modifier tap's notification reaches the panels the same way.
    Value event = eventValueWithModifierFlags(ModifierFlag::Option);
    NotificationCenter::defaultCenter().post(kEventFlagsChangedNotification, nullptr,
                                             Value::dictionary({{kEventKey, event}}));
    EXPECT_TRUE(sheets.advancedVisible);
    NotificationCenter::defaultCenter().post(kEventFlagsChangedNotification);
    // The controls were visible before this post, so treating a missing event as "no modifiers"
    // would hide them and fail here.
    EXPECT_TRUE(sheets.advancedVisible) << "a notification without an event changes nothing";
}

TEST_F(PreferencePanels, TheGridLosesTheUserFocusWhileASheetHangsOnThePanel) {
    std::vector<bool> told;
    PreferencePanelServices s;
    s.sheets = &sheets;
    s.sheetAttachedToPanel = [&](bool attached) { told.push_back(attached); };
    LMPreferencePanels withPanel(s, prefs);
    withPanel.openPrefs();
    // Opening and closing the colour sheet must add nothing to `told`: a false from it would give
    // the grid its focus back while the preferences still hang on the panel.
    withPanel.openColorSortingOptions();
    withPanel.closeColorSortingOptions();
    EXPECT_EQ(told, std::vector<bool>{true}) << "the colour sheet hangs on the preferences, not the panel";
    withPanel.closePrefs();
    withPanel.autoExcludeApps();
    withPanel.closeExclusionWindow(false, false, false);
    // Two pairs, one for the preferences and one for the exclusion sheet. Each true needs its
    // false, or the grid would stay without focus.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PreferencePanels, TheExclusionSheetListsTheWordsAndOnlyItsButtonExcludes) {
    bundle("Mail.app");
    // The one bundle whose name contains a listed word, "Uninstall"; plain Mail is there to show
    // that others are left in place.
    bundle("Uninstall Mail.app");
    prefs.setObject("searchDirectories", Value::array({Value::dictionary({{"path", temp.file("apps")}})}));
    catalog().fullScan();
    drainIconQueue();

    panels->autoExcludeApps();
    // The 19 characters are 9 + 1 + 7 + 1 + 1: two whole words, their line breaks and the first
    // letter of a third. The rest of the list can change without breaking this.
    EXPECT_EQ(sheets.substrings.substr(0, 19), "Uninstall\nUpdater\nU");
    EXPECT_NE(sheets.substrings.back(), '\n');
    // This call and the confirming one below differ in the first two arguments and share the last,
    // so the last cannot be what makes the exclusion happen.
    panels->closeExclusionWindow(false, true, true);
    EXPECT_TRUE(catalog().excludedApps1D().empty()) << "cancel excludes nothing";
    EXPECT_FALSE(sheets.isSheetVisible(PreferenceSheet::Exclusion));

    panels->autoExcludeApps();
    panels->closeExclusionWindow(true, false, true);
    EXPECT_EQ(names(catalog().excludedApps1D()), std::vector<std::string>{"Uninstall Mail"});
}

TEST_F(PreferencePanels, TheRemoverIsStoredOnlyWhenItAcceptsAnApplicationFile) {
    const std::string cleaner = "/usr/share/applications/cleaner.desktop";
    const std::string editor = "/usr/share/applications/editor.desktop";
    const std::string broken = "/usr/share/applications/broken.desktop";
    // Broken has a display name but no identifier, which leads it down the beep-and-log path.
    // Editor has both, so its refusal can only come from failing to open an application file.
    bundleInfo.displayNames = {{cleaner, "Cleaner"}, {editor, "Editor"}, {broken, "Broken"}};
    bundleInfo.identifiers = {{cleaner, "cleaner.desktop"}, {editor, "editor.desktop"}};
    workspace.canOpen.insert({cleaner, cleaner});
    // Read before the first choice, so the test can show that a refused application leaves the
    // stored remover as it was.
    const std::string defaultId = prefs.stringForKey("appRemoverBundleIdentifier");

    sheets.chosen = editor;
    panels->setAppRemover();
    // An ASSERT, because the lines below index the first alert and would read past the end of an
    // empty list.
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].messageText,
              "\"Editor\" cannot accept an application file, so it probably can't delete one either.");
    EXPECT_EQ(alerts.shown[0].informativeText, "Please choose a different app for removing application files.");
    EXPECT_EQ(alerts.shown[0].buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(prefs.stringForKey("appRemoverBundleIdentifier"), defaultId);

    LogCapture log;
    sheets.chosen = broken;
    panels->setAppRemover();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(log.contains("Couldn't get bundle identifier for chosen application"));
    // Still the one alert from Editor: a missing identifier is reported by beep and log, not by a
    // second alert.
    EXPECT_EQ(alerts.shown.size(), 1u);

    sheets.chosen = std::nullopt;
    panels->setAppRemover();
    EXPECT_EQ(beeps, 1) << "cancelling the chooser says nothing";

    // The accepted choice comes last, after three that must store nothing, and it writes the
    // identifier and the display name together.
    sheets.chosen = cleaner;
    panels->setAppRemover();
    EXPECT_EQ(prefs.stringForKey("appRemoverBundleIdentifier"), "cleaner.desktop");
    EXPECT_EQ(prefs.stringForKey("appRemoverName"), "Cleaner");
}

}  // namespace
}  // namespace lumo
