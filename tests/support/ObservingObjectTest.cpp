/*
 * Checks how an ObservingObject ties preference changes to named handlers through a table. Each
 * LMKVO entry gives an observed object, a key path, a context, a selector name and a default
 * value. Registering the table makes the store report changes to observeValueForKeyPath, which
 * hands them to dispatchFromVaneKeyPathObservers; that finds the matching entry and runs the
 * handler defined under its selector. The handlers then ask a RepeatedValueFilter whether the
 * value is new before they count it.
 */
#include "support/ObservingObject.h"

#include <gtest/gtest.h>

#include "support/PreferenceTable.h"
#include "support/Preferences.h"

namespace lumo {
namespace {

// A small observing class with a table of its own, built the way the catalog and
// the controller build theirs.
class SortingObserver : public ObservingObject {
public:
    // The names defined here must match the selector strings in the table exactly, since the two
    // are joined by text alone. The handlers capture this and so stay tied to this one instance.
    explicit SortingObserver(Preferences& store) : _store(store) {
        defineSelector("observe_groupContentsSortOrder:", [this](const KeyValueChange& change) {
            if (_sortOrder.shouldAct(change.newValue.toInteger())) ++sorts;
        });
        defineSelector("observe_colorSortWrapHue:", [this](const KeyValueChange& change) {
            if (_wrapHue.shouldAct(static_cast<float>(change.newValue.toReal()))) ++iconReloads;
        });
        defineSelector("observe_colorSortGrayThreshold:", [this](const KeyValueChange& change) {
            if (_grayThreshold.shouldAct(static_cast<float>(change.newValue.toReal()))) ++iconReloads;
        });
    }

    // Built anew at each call, so registering, dispatching and unregistering work from equal
    // tables, not from the same one. The last three entries are edge cases: no selector, an empty
    // key path, and a selector that has no handler.
    ObserverTable vaneKeyPathObservers() const {
        return {
            LMKVO(&_store, "groupContentsSortOrder", &_store, "observe_groupContentsSortOrder:", 1),
            LMKVO(&_store, "colorSortWrapHue", &_store, "observe_colorSortWrapHue:", 0.0),
            LMKVO(&_store, "colorSortGrayThreshold", &_store, "observe_colorSortGrayThreshold:", 0.05),
            LMKVO(&_store, "maxFolderRecursionDepth", nullptr, "", 4),     // only registered
            LMKVO(&_store, "", &_store, "observe_groupContentsSortOrder:", 9),  // empty key: skipped
            LMKVO(&_store, "unhandled", &_store, "observe_nothing:", Value()),
        };
    }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override {
        // A change that fits no entry is counted, so a test can tell "not dispatched" from
        // "dispatched but filtered".
        if (!dispatchFromVaneKeyPathObservers(vaneKeyPathObservers(), keyPath, object, change, context))
            ++unmatched;
    }

    std::vector<ObservedKeyPaths> objectsAndKeyPathsToObserve() const override {
        // Only the first pair can be observed: the second has no object and the third no key
        // paths, and both must be passed over without harm.
        return {{&_store, {"iconPadding", "iconSpacing"}}, {nullptr, {"ignored"}}, {&_store, {}}};
    }

    int sorts = 0, iconReloads = 0, unmatched = 0;

private:
    Preferences& _store;
    RepeatedValueFilter<std::int64_t> _sortOrder;
    // One filter for each setting. With a shared one, setting the hue and the gray threshold both
    // to 0.3 would look like a repeat and the second reload would be lost.
    RepeatedValueFilter<float> _wrapHue, _grayThreshold;
};

struct ObservingObjectTest : ::testing::Test {
    Preferences store;
    // The standard store is process-wide, so TearDown clears it before the fixture's own store is
    // destroyed.
    void SetUp() override { Preferences::setStandard(&store); }
    void TearDown() override { Preferences::setStandard(nullptr); }
};

TEST_F(ObservingObjectTest, DefaultsComeFromTheTableAndEntriesWithoutSelectorObserveNothing) {
    SortingObserver observer(store);
    ObservingObject::registerUserDefaultsFromVaneKeyPathObservers(observer.vaneKeyPathObservers());
    observer.registerVaneKeyPathObservers(observer.vaneKeyPathObservers());
    EXPECT_EQ(store.integerForKey("maxFolderRecursionDepth"), 4);
    // The entry with the empty key path carries the default 9, which must not be registered under
    // an empty name.
    EXPECT_TRUE(store.registeredDefault("").isNull());
    // Its default of 4 was registered above, yet nothing observes it: an entry without a selector
    // does just the first half.
    EXPECT_EQ(store.observationCount("maxFolderRecursionDepth"), 0u);
    EXPECT_EQ(store.observationCount("unhandled"), 0u);  // the receiver has no such method
    EXPECT_EQ(store.observationCount("groupContentsSortOrder"), 1u);
    observer.unregisterVaneKeyPathObservers(observer.vaneKeyPathObservers());
    EXPECT_EQ(store.observationCount("groupContentsSortOrder"), 0u);
}

TEST_F(ObservingObjectTest, RepeatedValuesAreActedOnOnce) {
    SortingObserver observer(store);
    ObservingObject::registerUserDefaultsFromVaneKeyPathObservers(observer.vaneKeyPathObservers());
    observer.registerVaneKeyPathObservers(observer.vaneKeyPathObservers());

    store.setInteger("groupContentsSortOrder", 2);
    // The store announces a repeated value as well, so it is the filter in the handler that keeps
    // this at one sort.
    store.setInteger("groupContentsSortOrder", 2);
    EXPECT_EQ(observer.sorts, 1);

    store.setDouble("colorSortWrapHue", 0.3);
    store.setDouble("colorSortGrayThreshold", 0.3);
    EXPECT_EQ(observer.iconReloads, 2);
    EXPECT_EQ(observer.unmatched, 0);
}

TEST_F(ObservingObjectTest, ResettingColorSortingOptionsReloadsOncePerChangedSetting) {
    SortingObserver observer(store);
    ObservingObject::registerUserDefaultsFromVaneKeyPathObservers(observer.vaneKeyPathObservers());
    store.registerDefaults(defaultsRegisteredBy(Registrar::AppManager));
    observer.registerVaneKeyPathObservers(observer.vaneKeyPathObservers());
    store.setDouble("colorSortWrapHue", 0.3);
    store.setDouble("colorSortGrayThreshold", 0.3);
    // The two settings above have already caused two reloads; from zero, the next two can only
    // come from the reset. The filters last saw 0.3, so 0.0 and 0.05 pass as new values. Five
    // settings are checked below, but the observer watches just these two.
    observer.iconReloads = 0;

    ObservingObject::resetColorSortingOptions(store);
    EXPECT_EQ(observer.iconReloads, 2);
    EXPECT_FLOAT_EQ(store.floatForKey("colorSortGrayThreshold"), 0.05f);
    EXPECT_FLOAT_EQ(store.floatForKey("colorSortWrapHue"), 0.0f);
    EXPECT_FLOAT_EQ(store.floatForKey("colorSortMinSaturation"), 0.14f);
    EXPECT_FLOAT_EQ(store.floatForKey("colorSortMinLuminosity"), 0.02f);
    EXPECT_FALSE(store.boolForKey("colorSortGraysBySecondaryColor"));
}

TEST_F(ObservingObjectTest, DispatchMatchesKeyObjectAndContext) {
    SortingObserver observer(store);
    Preferences otherStore;
    KeyValueChange change{Value(2), Value(1)};
    ObserverTable table = observer.vaneKeyPathObservers();
    // Key path, object and context must all match an entry. Each of the calls after this one
    // changes a single one of the three and must be turned down.
    EXPECT_TRUE(observer.dispatchFromVaneKeyPathObservers(table, "groupContentsSortOrder", &store, change, &store));
    EXPECT_FALSE(observer.dispatchFromVaneKeyPathObservers(table, "groupContentsSortOrder", &otherStore, change,
                                                           &store));
    EXPECT_FALSE(observer.dispatchFromVaneKeyPathObservers(table, "groupContentsSortOrder", &store, change,
                                                           nullptr));
    EXPECT_FALSE(observer.dispatchFromVaneKeyPathObservers(table, "nothing", &store, change, &store));
    EXPECT_EQ(observer.sorts, 1);
}

TEST_F(ObservingObjectTest, ObjectKeyPathListsAreObserved) {
    SortingObserver observer(store);
    // These observations come from objectsAndKeyPathsToObserve, not from the table, so their
    // changes reach observeValueForKeyPath and end up as unmatched.
    observer.registerObservedObjectsAndKeyPaths();
    EXPECT_EQ(store.observationCount("iconPadding"), 1u);
    EXPECT_EQ(store.observationCount("iconSpacing"), 1u);
    EXPECT_EQ(store.observationCount("ignored"), 0u);
    store.setInteger("iconSpacing", 4);  // no context: no table entry matches
    EXPECT_EQ(observer.unmatched, 1);
    observer.unregisterObservedObjectsAndKeyPaths();
    EXPECT_EQ(store.observationCount("iconPadding"), 0u);
    EXPECT_EQ(store.observationCount("iconSpacing"), 0u);
}

}  // namespace
}  // namespace lumo
