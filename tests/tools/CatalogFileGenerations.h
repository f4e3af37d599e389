#pragma once
// What the crash test's writer puts in its files at each generation, so that a
// file read after a kill can be checked as one whole generation, old or new.

#include <string>
#include <vector>

#include "support/Value.h"

namespace lumo::testing {

// Generation g's scan result: g % 7 + 1 paths that all name g.
inline std::vector<std::string> allApplicationsOfGeneration(long long g) {
    std::vector<std::string> paths;
    for (long long i = 0; i <= g % 7; ++i)
        paths.push_back("/gen/" + std::to_string(g) + "/App" + std::to_string(i) + ".desktop");
    return paths;
}

inline std::string favouriteOfGeneration(long long g) {
    return "/fav/App" + std::to_string(((g % 11) + 11) % 11) + ".desktop";
}

// Generation g's preferences: the generation and a text made from it.
inline ValueDict preferencesOfGeneration(long long g) {
    return {{"writerGeneration", Value(g)},
            {"writerText", Value(std::string(static_cast<std::size_t>(g % 50 + 1), char('a' + g % 26)))}};
}

}  // namespace lumo::testing
