/*
 * Builds each form of the favourites from the other, using sets of paths already placed to drop
 * null and repeated entries.
 */
#include "catalog/FavoritesPair.h"

#include <algorithm>

#include "catalog/AppPathSet.h"

namespace lumo {

namespace {
// A null entry equals nothing, not even another null, so a flat list holding one counts as
// changed.
bool samePaths(const AppList& a, const AppList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const LMAppRef& x, const LMAppRef& y) { return x && y && x->path() == y->path(); });
}
}  // namespace

// Two passes: with bunches {A, B}, {C} and flat C, X, A, C, the first keeps C, A and the second
// appends B, giving C, A, B.
bool reconcileFlatFavorites(const AppColumns& bunches, AppList& flat) {
    AppPathSet favorites;
    for (const AppList& bunch : bunches) favorites.addAll(bunch);
    AppPathSet placed;
    AppList mended;
    mended.reserve(favorites.size());
    for (const LMAppRef& app : flat) {
        if (!favorites.contains(app) || placed.contains(app)) continue;
        placed.add(app);
        mended.push_back(app);
    }
    for (const AppList& bunch : bunches) {
        for (const LMAppRef& app : bunch) {
            if (!app || placed.contains(app)) continue;
            placed.add(app);
            mended.push_back(app);
        }
    }
    if (samePaths(mended, flat)) return false;
    flat = std::move(mended);
    return true;
}

AppColumns bunchesFromFlatFavorites(const AppList& flat) {
    AppPathSet placed;
    AppColumns bunches;
    for (const LMAppRef& app : flat) {
        if (!app || placed.contains(app)) continue;
        placed.add(app);
        bunches.push_back({app});
    }
    return bunches;
}

}  // namespace lumo
