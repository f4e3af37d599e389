#pragma once
// The observation helpers every observing class shares: a table of named
// handler methods ("selectors"), registration of defaults and observations from
// an observer table, dispatch of incoming changes through that table, and
// observation of plain key lists.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/KeyValueObserving.h"
#include "support/LMKVO.h"

namespace lumo {

class Preferences;

// One object and the key paths to observe on it; a null object is skipped.
struct ObservedKeyPaths {
    Observable* object = nullptr;
    std::vector<std::string> keyPaths;
};

class ObservingObject : public KeyValueObserver, public Observable {
public:
    using SelectorHandler = std::function<void(const KeyValueChange&)>;

    bool respondsToSelector(const std::string& selector) const;
    // Runs the named method; false when the receiver has none of that name.
    bool performSelector(const std::string& selector, const KeyValueChange& change);

    // Registers the defaults of the entries that observe a preferences store with a
    // non-empty key path and a default, in one call per store. Nothing when there are none.
    static void registerUserDefaultsFromVaneKeyPathObservers(const ObserverTable& table);
    void registerVaneKeyPathObservers(const ObserverTable& table);
    void unregisterVaneKeyPathObservers(const ObserverTable& table);
    // Performs the method of the first entry matching key path, object and context.
    bool dispatchFromVaneKeyPathObservers(const ObserverTable& table, const std::string& keyPath,
                                          Observable* object, const KeyValueChange& change, void* context);

    // Observe (or stop observing) what objectsAndKeyPathsToObserve() lists, options 3, no context.
    void registerObservedObjectsAndKeyPaths();
    void unregisterObservedObjectsAndKeyPaths();
    virtual std::vector<ObservedKeyPaths> objectsAndKeyPathsToObserve() const { return {}; }

    // Removes the user's values of the five colour-sorting settings so that their defaults
    // apply again, and saves the store. Observers see the removals like any other change.
    static void resetColorSortingOptions(Preferences& store);

    void observeValueForKeyPath(const std::string&, Observable*, const KeyValueChange&, void*) override {}

protected:
    void defineSelector(const std::string& selector, SelectorHandler handler);

private:
    Observable* observedObject(const LMKVO& entry);
    std::unordered_map<std::string, SelectorHandler> _selectors;
};

// The change record's new value; after a removal, what `prefs` answers now (its default).
Value newValueOf(const KeyValueChange& change, const Preferences& prefs, const std::string& key);

// Remembers the last value an observer acted on: the first value is always acted
// on, later ones only when they differ.
template <typename T>
class RepeatedValueFilter {
public:
    bool shouldAct(const T& value) {
        if (_hasActed && value == _last) return false;
        _hasActed = true;
        _last = value;
        return true;
    }
    bool hasActed() const { return _hasActed; }

private:
    bool _hasActed = false;
    T _last{};
};

}  // namespace lumo
