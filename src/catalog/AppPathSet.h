#pragma once
// Membership by path for the catalog's list operations: records are equal when
// their paths are, and the lists hold thousands of them, so "contains" must not
// walk a list.

#include <string>
#include <unordered_set>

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
        if (app) _paths.insert(app->path());
    }
    template <typename List>
    void addAll(const List& apps) {
        for (const LMAppRef& app : apps) add(app);
    }
    bool contains(const LMAppRef& app) const { return app && _paths.count(app->path()) > 0; }
    bool containsPath(const std::string& path) const { return _paths.count(path) > 0; }
    template <typename List>
    bool containsAny(const List& apps) const {
        for (const LMAppRef& app : apps)
            if (contains(app)) return true;
        return false;
    }
    bool empty() const { return _paths.empty(); }
    std::size_t size() const { return _paths.size(); }

private:
    std::unordered_set<std::string> _paths;
};

}  // namespace lumo
