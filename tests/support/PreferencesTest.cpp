/*
 * Checks the preference store from its answers to its file. A value the user set wins over a
 * registered default, and removing it or giving it the wrong type brings the default back. Changes
 * go to observers with the new value and, if asked for, the old one. A store opened with a path
 * reads that file at construction and writes it in synchronize(); a file it can't use is moved
 * aside under another name first, so these tests prepare the file and the LogCapture before they
 * make the store.
 */
#include "support/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/BinaryPlistBuilder.h"
#include "fakes/TempFolder.h"
#include "support/AppRemoverDefault.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/PreferenceTable.h"
#include "support/PropertyList.h"

namespace lumo {
namespace {

using lumo::testing::ScopedEnv;
using lumo::testing::TempFolder;
using lumo::testing::BinaryPlistBuilder;

// Keeps each announcement in order of arrival, so a test can check their number and sequence as
// well as the values.
struct RecordingObserver : KeyValueObserver {
    struct Seen {
        std::string key;
        KeyValueChange change;
        void* context;
    };
    std::vector<Seen> seen;
    void observeValueForKeyPath(const std::string& key, Observable*, const KeyValueChange& change,
                                void* context) override {
        seen.push_back({key, change, context});
    }
};

TEST(Preferences, RegisteredDefaultsAnswerUntilTheUserSetsAValue) {
    Preferences store;
    store.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
    EXPECT_EQ(store.integerForKey("hotKeyCode"), 48);
    EXPECT_EQ(store.integerForKey("hotKeyModifiers"), 4096);
    EXPECT_EQ(store.integerForKey("groupShownWhenWindowClosed"), -1);
    EXPECT_EQ(store.stringForKey("appRemoverName"), defaultAppRemover().name);  // what this desktop has
    EXPECT_FLOAT_EQ(store.floatForKey("cursorHotSpotDelay"), 0.35f);

    store.setInteger("hotKeyCode", 49);
    EXPECT_EQ(store.integerForKey("hotKeyCode"), 49);
    // Removing the user's value uncovers the default again; it does not leave the key empty.
    store.removeObjectForKey("hotKeyCode");
    EXPECT_EQ(store.integerForKey("hotKeyCode"), 48);
}

TEST(Preferences, AValueOfTheWrongTypeReadsAsTheKeysDefault) {
    Preferences store;
    store.registerDefaults({{"maximumIconSize", 64}, {"drawWindowBorder", false}, {"windowAlpha", 0.85},
                            {"appRemoverName", "AppCleaner"}, {"windowColor", archiveColor(Color::black())}});
    // The wrong values are stored as they are; it is the typed getters that fall back to the
    // default.
    store.setObject("maximumIconSize", "huge");
    store.setObject("drawWindowBorder", Value::array({true}));
    store.setObject("windowAlpha", "opaque");
    store.setObject("appRemoverName", 7);
    store.setObject("windowColor", "black");
    EXPECT_EQ(store.integerForKey("maximumIconSize"), 64);
    EXPECT_FALSE(store.boolForKey("drawWindowBorder"));
    EXPECT_DOUBLE_EQ(store.doubleForKey("windowAlpha"), 0.85);
    EXPECT_EQ(store.stringForKey("appRemoverName"), "AppCleaner");
    // The registered black comes before the white passed by the caller, which is a last resort.
    EXPECT_EQ(store.colorForKey("windowColor", Color::white()), Color::black());
    // Numbers are numbers whatever their kind.
    store.setObject("maximumIconSize", 48.0);
    // An integer in place of a boolean is accepted, and 1 reads as true.
    store.setObject("drawWindowBorder", 1);
    EXPECT_EQ(store.integerForKey("maximumIconSize"), 48);
    EXPECT_TRUE(store.boolForKey("drawWindowBorder"));
}

TEST(Preferences, EveryChangeIsAnnouncedWithTheNewAndOldValue) {
    Preferences store;
    store.registerDefaults({{"iconPadding", 2}});
    RecordingObserver observer;
    store.addObserver(&observer, "iconPadding", kObserveNewAndOld, &store);
    store.addObserver(&observer, "iconSpacing", kObserveNew, nullptr);

    store.setInteger("iconPadding", 4);
    store.setInteger("iconPadding", 4);  // a repeated value is announced too
    store.removeObjectForKey("iconPadding");
    store.removeObjectForKey("iconPadding");  // nothing left to remove: no announcement
    store.setInteger("iconSpacing", 3);

    // The four are: 2 to 4, 4 to 4 again, 4 back to the default 2 on removal, and 3 for
    // iconSpacing. The old value of the first is the default, since the user had set none.
    ASSERT_EQ(observer.seen.size(), 4u);
    EXPECT_EQ(observer.seen[0].change.newValue, Value(4));
    EXPECT_EQ(observer.seen[0].change.oldValue, Value(2));
    EXPECT_EQ(observer.seen[0].context, &store);
    EXPECT_EQ(observer.seen[2].change.newValue, Value(2));  // back to the default
    EXPECT_EQ(observer.seen[2].change.oldValue, Value(4));
    EXPECT_EQ(observer.seen[3].change.newValue, Value(3));
    EXPECT_TRUE(observer.seen[3].change.oldValue.isNull());  // not asked for

    // The context given here is the one used when subscribing.
    store.removeObserver(&observer, "iconPadding", &store);
    store.setInteger("iconPadding", 9);
    EXPECT_EQ(observer.seen.size(), 4u);
}

TEST(Preferences, FlushWritesOnlyTheUsersValuesAndTheyComeBack) {
    TempFolder tmp;
    // The folders config/lumo are not there yet, so saving has to create them.
    std::string file = tmp.file("config/lumo/preferences.plist");
    {
        Preferences store(file);
        store.registerDefaults({{"windowAlpha", 0.85}});
        store.setInteger("groupShownWhenWindowClosed", 3);
        store.setColor("iconHighlightColor", Color{0, 0.5, 1, 1});
        ASSERT_TRUE(store.synchronize());
    }
    PlistReadResult onDisk = readPropertyListFile(file);
    ASSERT_TRUE(onDisk.ok());
    // Defaults stay out of the file; otherwise a default changed later would never reach a user
    // who had saved once.
    EXPECT_FALSE(onDisk.value.contains("windowAlpha"));

    Preferences again(file);
    EXPECT_EQ(again.integerForKey("groupShownWhenWindowClosed"), 3);
    EXPECT_EQ(again.colorForKey("iconHighlightColor"), (Color{0, 0.5, 1, 1}));
}

TEST(Preferences, ABrokenFileIsKeptAsideAndLumoStartsFromTheDefaults) {
    const std::string validXml = toXmlPropertyList(Value::dictionary({{"iconPadding", 7}}));
    struct Case {
        const char* what;
        std::string contents;
    } cases[] = {
        {"garbage", "\x01\x02 this is not a property list"},
        {"truncated", validXml.substr(0, validXml.size() - 20)},
        {"not a dictionary", toXmlPropertyList(Value::array({1, 2, 3}))},
        {"binary, a key that is a number",
         [] {
             BinaryPlistBuilder b;
             return b.bytes(b.dictionary({b.integer(1)}, {b.integer(7)}));
         }()},
        {"binary, a dictionary that holds itself",
         [] {
             BinaryPlistBuilder b;
             // Objects are numbered in the order they are added: the string is 0, so the
             // dictionary made next is 1. Its only value is object 1, itself, and a reader that
             // followed it blindly would never finish.
             b.ascii("iconPadding");
             return b.bytes(b.dictionary({0}, {1}));
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        std::string file = tmp.write("preferences.plist", c.contents);
        LogCapture log;
        Preferences store(file);
        store.registerDefaults({{"iconPadding", 2}});
        EXPECT_EQ(store.integerForKey("iconPadding"), 2);
        // One message per broken file: the user is told once.
        EXPECT_EQ(log.messages().size(), 1u);
        // A missing copy reads as an empty string here and so fails the comparison too.
        EXPECT_EQ(readWholeFile(file + ".broken").value_or(""), c.contents);

        // The store must still be usable after the bad file: saving writes a new one at the old
        // path and leaves the copy alone, as the last check shows.
        store.setInteger("iconPadding", 5);
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(Preferences(file).integerForKey("iconPadding"), 5);
        EXPECT_EQ(readWholeFile(file + ".broken").value_or(""), c.contents);
    }
}

TEST(Preferences, ASecondBrokenFileDoesNotReplaceTheFirstOneKeptAside) {
    TempFolder tmp;
    std::string file = tmp.write("preferences.plist", "first broken");
    tmp.write("preferences.plist.broken", "kept earlier");
    LogCapture log;
    Preferences store(file);
    // The name ".broken" is taken, so the newcomer gets ".broken-1" and the earlier copy keeps its
    // contents.
    EXPECT_EQ(readWholeFile(file + ".broken").value_or(""), "kept earlier");
    EXPECT_EQ(readWholeFile(file + ".broken-1").value_or(""), "first broken");
}

TEST(Preferences, AKeyThatMadeTheReaderAssertIsReadAndLumoStarts) {
    // libplist 2.2 asserted (exit 134) on a UTF-16 key holding a NUL, at every start.
    TempFolder tmp;
    BinaryPlistBuilder b;
    // The length 3 is given because a constructor without it would stop at the NUL and make a key
    // of just "a".
    const int odd = b.utf16(std::u16string(u"a\0b", 3));
    const int key = b.ascii("iconPadding");
    // Keys and values are paired by position: the odd key gets 1 and iconPadding gets 9. Reading 9
    // shows that the odd key spoils neither its neighbour nor the file.
    const std::string file = tmp.write("preferences.plist", b.bytes(b.dictionary({odd, key}, {b.integer(1), b.integer(9)})));
    Preferences store(file);
    EXPECT_EQ(store.integerForKey("iconPadding"), 9);
}

TEST(Preferences, LeftoversOfInterruptedWritesAreRemovedWhenTheStoreOpens) {
    TempFolder tmp;
    const std::string file = tmp.write("preferences.plist", toXmlPropertyList(Value::dictionary({{"iconPadding", 4}})));
    // Half a document under the temporary name, next to a good file: it must be deleted, not read
    // in place of the real one.
    tmp.write("preferences.plist.tmp.Zq81Lm", "<plist><dict><key>ic");
    Preferences store(file);
    EXPECT_EQ(store.integerForKey("iconPadding"), 4);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("preferences.plist.tmp.Zq81Lm")));
}

TEST(Preferences, DefaultFileIsUnderTheConfigHome) {
    // ScopedEnv sets the variable just for this test, so the expected path does not depend on who
    // runs it.
    ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg-home");
    EXPECT_EQ(Preferences::defaultFilePath(), "/tmp/cfg-home/lumo/preferences.plist");
}

}  // namespace
}  // namespace lumo
