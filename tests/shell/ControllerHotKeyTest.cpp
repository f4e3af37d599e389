// The hot key's controls, its live re-registration, a refused key told to the
// user, and the modifier tap that feeds the grid while Lumo is active.

#include <gtest/gtest.h>

#include "catalog/LMApp.h"
#include "fakes/ChangeCounter.h"
#include "grid/GridEvents.h"
#include "grid/GridNotifications.h"
#include "shell/ControllerFixture.h"
#include "shell/ShellNotifications.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"

namespace lumo {
namespace {

using namespace lumo::testing;

class ControllerHotKeyTest : public LMControllerTest {
protected:
    // The code first, then the modifiers. At least one registration must have been made, since
    // back() on an empty list is undefined.
    std::pair<int, int> lastRegistration() const { return hotKeys.registrations.back(); }
    HotKeyRegistration taken() { return {HotKeyStatus::Taken, "Cannot register the hot key: another program holds it"}; }
};

// The modifier number is a sum with one part per box. Command and Shift make 768 and Control is
// 4096, so with all four boxes Option adds the 2048 that make up 6912. The readable text uses this
// keyboard's names, where Control is Super and Command is Ctrl, in the fixed order Super, Alt,
// Ctrl, Shift.
TEST_F(ControllerHotKeyTest, TheControlsStoreTheKeyAndTheSumOfTheBoxesAndRegisterOnce) {
    struct Case {
        std::int64_t code;
        HotKeyModifierBoxes boxes;
        std::int64_t modifiers;
        const char* readable;
    } cases[] = {
        {49, {.command = true, .shift = true}, 768, "Ctrl + Shift + Space"},
        {49, {.control = true, .option = true, .command = true, .shift = true}, 6912,
         "Super + Alt + Ctrl + Shift + Space"},
        {48, {.control = true}, 4096, "Super + Tab"},
    };
    for (const Case& c : cases) {
        ChangeCounter watcher(*controller, {kHotKeyStringKey});
        // Registrations pile up over the cases, so each is counted from here.
        std::size_t before = hotKeys.registrations.size();
        controller->setHotKey(c.code, c.boxes);
        // Storing the two settings could queue a registration of its own. Running the loop brings
        // it out, and the count below must still have grown by just one.
        loop.advance(0);
        EXPECT_EQ(prefs.integerForKey("hotKeyCode"), c.code);
        EXPECT_EQ(prefs.integerForKey("hotKeyModifiers"), c.modifiers);
        EXPECT_EQ(hotKeys.registrations.size(), before + 1) << c.readable;
        EXPECT_EQ(lastRegistration(), (std::pair<int, int>{int(c.code), int(c.modifiers)}));
        EXPECT_EQ(controller->hotKeyString(), c.readable);
        // At least one and not exactly one, because code and modifiers are two settings and each
        // may announce a new text.
        EXPECT_GE(watcher.count(kHotKeyStringKey), 1) << "the preferences must hear that the readable hot key changed";
    }
}

TEST_F(ControllerHotKeyTest, ChangingTheSettingsWhileLumoRunsRegistersTheNewKeyOnce) {
    controller->applicationDidFinishLaunching();
    std::size_t before = hotKeys.registrations.size();
    ChangeCounter watcher(*controller, {kHotKeyStringKey});
    prefs.setInteger("hotKeyCode", 49);
    prefs.setInteger("hotKeyModifiers", 768);
    // The text is announced with each setting at once, while the registration waits for the loop.
    // Without that delay the new code would first be grabbed together with the old modifiers.
    EXPECT_EQ(watcher.count(kHotKeyStringKey), 2);
    EXPECT_EQ(hotKeys.registrations.size(), before) << "both settings are read before registering";
    loop.advance(0);
    ASSERT_EQ(hotKeys.registrations.size(), before + 1);
    EXPECT_EQ(lastRegistration(), (std::pair<int, int>{49, 768}));
    EXPECT_TRUE(hotKeys.registered);

    // Hidden first, so that a visible panel afterwards can only be the work of the key press.
    panelHost.visible = false;
    hotKeys.press();  // the new key works at once
    EXPECT_TRUE(panelHost.visible);

    prefs.setInteger("hotKeyCode", -1);
    loop.advance(0);
    EXPECT_FALSE(hotKeys.registered);
    // The old key is let go without a new attempt, so the count stays where it was.
    EXPECT_EQ(hotKeys.registrations.size(), before + 1) << "a negative code registers nothing";
}

TEST_F(ControllerHotKeyTest, AKeyAnotherProgramHoldsIsToldOncePerKeyAndShownAsNotWorking) {
    hotKeys.refusal = taken();
    // The refusal is remembered and told once launching has finished, which the empty alert list
    // and the next call show.
    controller->registerHotKey();  // at start-up: the alert waits for the panel
    EXPECT_TRUE(alerts.shown.empty());
    controller->applicationDidFinishLaunching();
    ASSERT_EQ(alerts.titles(), std::vector<std::string>{"Another program already uses the hot key Super + Tab."});
    EXPECT_NE(alerts.shown[0].informativeText.find("Choose another hot key"), std::string::npos);
    EXPECT_EQ(controller->hotKeyRegistration().status, HotKeyStatus::Taken);
    EXPECT_EQ(controller->hotKeyString(), "Super + Tab") << "the setting stays as the user chose it";

    // The repeat is recognised by the key, so trying again with the same one stays quiet while a
    // different key below gets its own alert.
    controller->registerHotKey();  // the same key again: nothing new to say
    EXPECT_EQ(alerts.shown.size(), 1u);

    // From the controls the registration and its alert come within the call, with no need to run
    // the loop.
    controller->setHotKey(49, {.command = true, .shift = true});
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[1].messageText,
              "Another program already uses the hot key Ctrl + Shift + Space.");

    // An empty refusal lets the fake accept keys again, so the key that was refused at the start
    // now registers without a word.
    hotKeys.refusal = {};
    controller->setHotKey(48, {.control = true});
    EXPECT_TRUE(controller->hotKeyRegistration().ok());
    EXPECT_EQ(alerts.shown.size(), 2u);
}

TEST_F(ControllerHotKeyTest, AGarbageCodeGrabsNothingAndSaysWhyInTheLog) {
    controller->applicationDidFinishLaunching();
    hotKeys.refusal = {HotKeyStatus::NoSuchKey, "Cannot register the hot key: the keyboard has no such key"};
    prefs.setInteger("hotKeyCode", 99999);
    loop.advance(0);
    // 99999 fits an int, so it is passed to the desktop, and it is the desktop that refuses it.
    EXPECT_EQ(lastRegistration().first, 99999);
    EXPECT_FALSE(hotKeys.registered);
    EXPECT_EQ(controller->hotKeyRegistration().status, HotKeyStatus::NoSuchKey);
    // The modifiers still have their name. Only the key's part falls back to the placeholder.
    EXPECT_EQ(controller->hotKeyString(), "Super + missing resource");
    EXPECT_TRUE(alerts.shown.empty()) << "only a key another program holds is worth an alert";

    // A code no int holds never reaches the desktop, where it would be cut down to some real key.
    LogCapture log;
    std::size_t before = hotKeys.registrations.size();
    // This is 4294967344. Cut to 32 bits it would be 48, the code of Tab, and the wrong key would
    // be grabbed.
    prefs.setInteger("hotKeyCode", (1ll << 32) + 48);
    loop.advance(0);
    // Unlike 99999, this code doesn't even lead to an attempt. The controller turns it down itself
    // and logs the full number.
    EXPECT_EQ(hotKeys.registrations.size(), before);
    EXPECT_FALSE(hotKeys.registered);
    EXPECT_TRUE(log.contains("The hot key code 4294967344 names no key"));
}

TEST_F(ControllerHotKeyTest, TheMenuOfKeysComesFromTheTable) {
    controller->buildHotKeyMenu();
    const Menu& menu = controller->hotKeyMenu();
    ASSERT_GT(menu.size(), 60u);
    EXPECT_EQ(menu.front().title, "A");
    // An item's tag carries the key code and its title the name, so the entry is looked up by code
    // and not by its place in the menu.
    auto tab = std::find_if(menu.begin(), menu.end(), [](const MenuItem& item) { return item.tag == 48; });
    ASSERT_NE(tab, menu.end());
    EXPECT_EQ(tab->title, "Tab");
}

TEST_F(ControllerHotKeyTest, AMissingTableGivesAnEmptyMenuAndNoNameForTheKey) {
    TempFolder empty;
    setResourceFolder(empty.path());
    // Capturing has to start before awakeFromNib, where the missing table is noticed.
    LogCapture log;
    // Built by hand because makeController would hand over the shipped table, and this controller
    // must look in the empty folder.
    auto bare = std::make_unique<LMController>(catalog(), *panel, application, &hotKeys, prefs);
    bare->awakeFromNib();
    EXPECT_TRUE(bare->hotKeyMenu().empty());
    EXPECT_EQ(bare->hotKeyString(), "Super + missing resource");
    EXPECT_TRUE(log.contains("USExtendedKeycodes"));
    EXPECT_TRUE(hotKeys.registered) << "the key is grabbed by its code, named or not";
}

// ---- the modifier tap ----

class ModifierTapTest : public ControllerHotKeyTest {
protected:
    void SetUp() override {
        ControllerHotKeyTest::SetUp();
        AppList apps;
        // Three applications with the last one excluded make the Included and Total groups differ,
        // so a switch between them can be told apart.
        for (const char* name : {"Alpha.app", "Beta.app", "Gamma.app"}) apps.push_back(catalog().appForPath(bundle(name)));
        catalog().setAllApps({apps});
        catalog().rebuildDependentApps();
        catalog().excludeApp(apps.back());
        grid->awakeFromNib();
        controller->applicationWillFinishLaunching();
        controller->applicationDidFinishLaunching();
        // Added after launching, so posted holds just what the test itself causes. The callback
        // captures this, which is why TearDown must remove it.
        NotificationCenter::defaultCenter().addObserver(this, kEventFlagsChangedNotification,
                                                        [this](const Notification& n) { posted.push_back(n); });
    }
    void TearDown() override {
        // The centre is shared by the whole process and would otherwise keep a callback into a
        // destroyed fixture. It goes first, before the base class takes the controller and the
        // grid apart.
        NotificationCenter::defaultCenter().removeObserver(this);
        ControllerHotKeyTest::TearDown();
    }
    std::vector<Notification> posted;
};

TEST_F(ModifierTapTest, ChangesArePostedOnlyWhileLumoIsActive) {
    EXPECT_FALSE(modifierTap.enabled) << "not before Lumo is first active";
    controller->applicationWillBecomeActive();
    controller->applicationDidBecomeActive();
    EXPECT_TRUE(modifierTap.enabled);
    modifierTap.change(ModifierFlag::Option | ModifierFlag::CapsLock);
    ASSERT_EQ(posted.size(), 1u);
    // The sender is the application and not the controller or the tap. The cast gives both sides
    // the same pointer type.
    EXPECT_EQ(posted[0].object, static_cast<const void*>(&application));
    std::uint64_t flags = 0;
    // The flags travel as an event value inside the notification and have to be unpacked, which
    // can fail, hence the ASSERT.
    ASSERT_TRUE(modifierFlagsFromEventValue(posted[0].userInfo[kEventKey], flags));
    EXPECT_EQ(flags, ModifierFlag::Option | ModifierFlag::CapsLock);

    controller->applicationWillResignActive();
    EXPECT_FALSE(modifierTap.enabled);
    modifierTap.change(ModifierFlag::Shift);
    EXPECT_EQ(posted.size(), 1u);

    controller->applicationDidBecomeActive();
    controller->applicationDidBecomeActive();  // already on: not turned on twice
    // One for the first activation and one for the return after resigning. The repeated call adds
    // none.
    EXPECT_EQ(modifierTap.enables, 2);
}

TEST_F(ModifierTapTest, AltShowsTotalWhileHeldAndReleasingItReturns) {
    controller->applicationDidBecomeActive();
    // Chosen explicitly so that it is known which group the release has to bring back.
    grid->setGroupToShow(AppGroup::Included);
    ASSERT_EQ(grid->groupShown(), AppGroup::Included);
    modifierTap.change(ModifierFlag::Option);
    EXPECT_EQ(grid->groupShown(), AppGroup::Total);
    // Zero means that no modifier is held any more. The change reaches the grid by way of the
    // controller's notification, as the press did.
    modifierTap.change(0);
    EXPECT_EQ(grid->groupShown(), AppGroup::Included);
}

TEST_F(ModifierTapTest, WithoutATapTheProgramRunsOnAndSaysSo) {
    FakeModifierTap missing;
    missing.available = false;
    // Built directly because makeController would give it the fixture's working tap. It is
    // declared after missing and so is destroyed before the tap it points to.
    LMController withoutTap(catalog(), *panel, application, &hotKeys, prefs);
    withoutTap.setModifierTap(&missing);
    LogCapture log;
    withoutTap.applicationWillFinishLaunching();
    // Becoming active is what normally turns the tap on, so this is the step that must leave an
    // unavailable one alone.
    withoutTap.applicationDidBecomeActive();
    EXPECT_TRUE(log.contains("Failed to create event tap for modifier keys"));
    EXPECT_FALSE(missing.enabled);
}

}  // namespace
}  // namespace lumo
