#pragma once
// Membership by path for the catalog's list operations: records are equal when
// their paths are, and the lists hold thousands of them, so "contains" must not
// walk a list.

#include <iterator>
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
        if (_records.insert(app.get()).second) _held.push_back(app);
    }
    template <typename List>
    void addAll(const List& apps) {
        if (_records.empty()) _records.reserve(std::size(apps));
        for (const LMAppRef& app : apps) add(app);
    }
    // An empty set answers without looking: the catalog asks it of every record.
    bool contains(const LMAppRef& app) const { return app && !_records.empty() && _records.count(app.get()) > 0; }
    template <typename List>
    bool containsAny(const List& apps) const {
        for (const LMAppRef& app : apps)
            if (contains(app)) return true;
        return false;
    }
    bool empty() const { return _records.empty(); }
    std::size_t size() const { return _records.size(); }

private:
    // The records' own path hashes, made once per record rather than at every question;
    // two records of one path are the same member.
    struct PathHash {
        std::size_t operator()(const LMApp* app) const { return app->hash(); }
    };
    struct SamePath {
        bool operator()(const LMApp* a, const LMApp* b) const { return a == b || a->path() == b->path(); }
    };
    // Records the set keeps alive. A record's path does not change while it is in one
    // of the catalog's lists.
    std::unordered_set<const LMApp*, PathHash, SamePath> _records;
    std::vector<LMAppRef> _held;
};

}  // namespace lumo
