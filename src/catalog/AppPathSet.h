#pragma once
// Membership by path for the catalog's list operations: records are equal when
// their paths are, and the lists hold thousands of them, so "contains" must not
// walk a list.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalog/LMApp.h"

namespace lumo {

class AppPathSet {
public:
    AppPathSet() = default;
    template <typename List>
    explicit AppPathSet(const List& apps) {
        addAll(apps);
    }

    void add(const LMAppRef& app) {
        if (!app) return;
        if (_paths.insert(app->path()).second) _held.push_back(app);
    }
    template <typename List>
    void addAll(const List& apps) {
        for (const LMAppRef& app : apps) add(app);
    }
    // An empty set answers without hashing: the catalog asks it of every record.
    bool contains(const LMAppRef& app) const { return app && !_paths.empty() && _paths.count(app->path()) > 0; }
    bool containsPath(std::string_view path) const { return !_paths.empty() && _paths.count(path) > 0; }
    template <typename List>
    bool containsAny(const List& apps) const {
        for (const LMAppRef& app : apps)
            if (contains(app)) return true;
        return false;
    }
    bool empty() const { return _paths.empty(); }
    std::size_t size() const { return _paths.size(); }

private:
    // Views into the paths of records the set keeps alive: no string is copied.
    // A record's path does not change while it is in one of the catalog's lists.
    std::unordered_set<std::string_view> _paths;
    std::vector<LMAppRef> _held;
};

}  // namespace lumo
