/*
 * Keeps one flat list of observations in order of registration and, when told of a change, calls
 * the matching ones synchronously in that order. Nothing here detects changes: whoever alters a
 * value must call didChangeValueForKey with the new and old values. The list holds bare observer
 * pointers, so an observer has to be removed before it is destroyed.
 */
#include "support/KeyValueObserving.h"

#include <algorithm>

namespace lumo {

void Observable::addObserver(KeyValueObserver* observer, const std::string& keyPath, std::uint64_t options,
                             void* context) {
    if (!observer || keyPath.empty()) return;
    // Registering the same observer, key path and context twice makes two entries, each with its
    // own call and its own removal.
    _observations.push_back({_nextId++, observer, keyPath, options, context});
}

void Observable::removeObserver(KeyValueObserver* observer, const std::string& keyPath, void* context) {
    for (auto it = _observations.rbegin(); it != _observations.rend(); ++it) {
        if (it->observer == observer && it->keyPath == keyPath && it->context == context) {
            // A reverse iterator's base() lies one element past it, so it is advanced once first
            // to erase the match itself.
            _observations.erase(std::next(it).base());
            return;
        }
    }
}

std::size_t Observable::observationCount(const std::string& keyPath) const {
    return static_cast<std::size_t>(std::count_if(_observations.begin(), _observations.end(),
                                                  [&](const Observation& o) { return o.keyPath == keyPath; }));
}

void Observable::didChangeValueForKey(const std::string& keyPath, const Value& newValue, const Value& oldValue) {
    // Observers may come and go while being told: work from a snapshot of ids.
    std::vector<std::uint64_t> ids;
    for (const Observation& o : _observations)
        if (o.keyPath == keyPath) ids.push_back(o.id);
    for (std::uint64_t id : ids) {
        auto it = std::find_if(_observations.begin(), _observations.end(),
                               [&](const Observation& o) { return o.id == id; });
        if (it == _observations.end()) continue;
        // A copy, because the callback may add or remove observations and so invalidate `it`.
        Observation o = *it;
        KeyValueChange change;
        if (o.options & kObserveNew) change.newValue = newValue;
        if (o.options & kObserveOld) change.oldValue = oldValue;
        o.observer->observeValueForKeyPath(keyPath, this, change, o.context);
    }
}

}  // namespace lumo
