/*
 * Ties observer tables to handlers stored under string names. A subclass defines its selectors,
 * registers a table, and overrides observeValueForKeyPath to pass changes to the dispatch method,
 * which finds the entry and runs its handler. Selectors must be defined before registration,
 * because entries whose selector is unknown are skipped. Plain key lists take a separate path with
 * no context or selector, so the subclass handles those changes itself.
 */
#include "support/ObservingObject.h"

#include "support/PreferenceKeys.h"
#include <map>

#include "support/Preferences.h"

namespace lumo {

// The new value is also null when the observation did not ask for it; the store's present answer
// is used then too.
Value newValueOf(const KeyValueChange& change, const Preferences& prefs, const std::string& key) {
    return change.newValue.isNull() ? prefs.objectForKey(key) : change.newValue;
}

void ObservingObject::defineSelector(const std::string& selector, SelectorHandler handler) {
    _selectors[selector] = std::move(handler);
}

bool ObservingObject::respondsToSelector(const std::string& selector) const {
    return !selector.empty() && _selectors.count(selector) > 0;
}

bool ObservingObject::performSelector(const std::string& selector, const KeyValueChange& change) {
    auto it = _selectors.find(selector);
    if (it == _selectors.end()) return false;
    SelectorHandler handler = it->second;  // a copy: the handler may redefine selectors
    handler(change);
    return true;
}

void ObservingObject::registerUserDefaultsFromVaneKeyPathObservers(const ObserverTable& table) {
    std::map<Preferences*, ValueDict> defaultsByStore;
    for (const LMKVO& entry : table) {
        // The cast also yields null for an entry without an object, so entries observing the
        // receiver itself register no default.
        auto* store = dynamic_cast<Preferences*>(entry.object());
        if (!store || entry.keyPath().empty() || entry.defaultValue().isNull()) continue;
        // If a key path occurs twice for one store, the later default replaces the earlier one.
        defaultsByStore[store][entry.keyPath()] = entry.defaultValue();
    }
    for (auto& [store, defaults] : defaultsByStore) store->registerDefaults(defaults);
}

Observable* ObservingObject::observedObject(const LMKVO& entry) {
    return entry.object() ? entry.object() : static_cast<Observable*>(this);
}

void ObservingObject::registerVaneKeyPathObservers(const ObserverTable& table) {
    for (const LMKVO& entry : table) {
        // An entry may be there just for its default; with no method to run, it is not observed.
        if (entry.keyPath().empty() || !respondsToSelector(entry.selector())) continue;
        observedObject(entry)->addObserver(this, entry.keyPath(), entry.observingOptions(), entry.context());
    }
}

void ObservingObject::unregisterVaneKeyPathObservers(const ObserverTable& table) {
    for (const LMKVO& entry : table) {
        // Must stay the same test as at registration, or observations would be left behind that
        // point to this object.
        if (entry.keyPath().empty() || !respondsToSelector(entry.selector())) continue;
        observedObject(entry)->removeObserver(this, entry.keyPath(), entry.context());
    }
}

bool ObservingObject::dispatchFromVaneKeyPathObservers(const ObserverTable& table, const std::string& keyPath,
                                                       Observable* object, const KeyValueChange& change,
                                                       void* context) {
    for (const LMKVO& entry : table) {
        // The same key path may be observed on several objects or under several contexts, so all
        // three must match. The search stops at the first match, so entries alike in all three
        // would share the first one's method.
        if (entry.keyPath() != keyPath || observedObject(entry) != object || entry.context() != context) continue;
        return performSelector(entry.selector(), change);
    }
    return false;
}

void ObservingObject::registerObservedObjectsAndKeyPaths() {
    for (const ObservedKeyPaths& group : objectsAndKeyPathsToObserve()) {
        if (!group.object) continue;
        for (const std::string& keyPath : group.keyPaths)
            group.object->addObserver(this, keyPath, kObserveNewAndOld, nullptr);
    }
}

// The list is asked for afresh, so it must name the same objects and key paths as at registration;
// whatever has dropped out stays observed. Call this while the subclass is still whole: from the
// base destructor the virtual call would give the empty base list.
void ObservingObject::unregisterObservedObjectsAndKeyPaths() {
    for (const ObservedKeyPaths& group : objectsAndKeyPathsToObserve()) {
        if (!group.object) continue;
        for (const std::string& keyPath : group.keyPaths) group.object->removeObserver(this, keyPath, nullptr);
    }
}

}  // namespace lumo

namespace lumo {

void ObservingObject::resetColorSortingOptions(Preferences& store) {
    for (const char* key : {kColorSortGrayThresholdKey, kColorSortWrapHueKey, kColorSortMinSaturationKey,
                            kColorSortMinLuminosityKey, kColorSortGraysBySecondaryColorKey})
        store.removeObjectForKey(key);
    // Saved once, after all five removals.
    store.synchronize();
}

}  // namespace lumo
