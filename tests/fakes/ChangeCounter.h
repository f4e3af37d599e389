#pragma once
// Counts what an Observable announces, key by key.

#include <map>
#include <string>
#include <vector>

#include "support/KeyValueObserving.h"

namespace lumo::testing {

// Counts the announcements of chosen keys of an Observable while it lives.
class ChangeCounter : public KeyValueObserver {
public:
    ChangeCounter(Observable& object, std::vector<std::string> keys) : _object(object), _keys(std::move(keys)) {
        for (const std::string& key : _keys) _object.addObserver(this, key, kObserveNewAndOld, nullptr);
    }
    ~ChangeCounter() override {
        for (const std::string& key : _keys) _object.removeObserver(this, key, nullptr);
    }
    void observeValueForKeyPath(const std::string& keyPath, Observable*, const KeyValueChange&, void*) override {
        ++_counts[keyPath];
    }
    int count(const std::string& key) const {
        auto it = _counts.find(key);
        return it == _counts.end() ? 0 : it->second;
    }

private:
    Observable& _object;
    std::vector<std::string> _keys;
    std::map<std::string, int> _counts;
};

}  // namespace lumo::testing
