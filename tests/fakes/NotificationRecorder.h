#pragma once
// Records the notifications of chosen names posted to the default centre.

#include <cstddef>
#include <string>
#include <vector>

#include "support/NotificationCenter.h"

namespace lumo::testing {

// Collects the notifications of the names asked for.
class NotificationRecorder {
public:
    explicit NotificationRecorder(std::vector<std::string> names) {
        for (const std::string& name : names)
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification& n) { seen.push_back(n); });
    }
    ~NotificationRecorder() { NotificationCenter::defaultCenter().removeObserver(this); }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const Notification& note : seen) n += note.name == name;
        return n;
    }
    const Notification* last(const std::string& name) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    void clear() { seen.clear(); }
    std::vector<Notification> seen;
};

}  // namespace lumo::testing
