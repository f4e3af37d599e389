/*
 * Indexes the desktop entries once, at construction, and then answers each window by hash lookups
 * alone. The constructor takes the entries over and fills five maps whose keys and values point
 * into them; entryFor tries a window's clues against those maps and returns the path of the
 * strongest match.
 */
#include "platform/linux/EwmhWindowMatcher.h"

#include "platform/linux/DesktopEntryName.h"

namespace lumo {

namespace {

// The id without ".desktop", as a view into the id itself.
std::string_view idWithoutSuffix(const std::string& id) {
    // A view of the shortened copy would dangle on return, so only its length is used:
    // "foo.desktop" gives 3, hence the first 3 characters of the id.
    const std::string bare = withoutDesktopSuffix(id);
    return std::string_view(id).substr(0, bare.size());
}

}  // namespace

EwmhWindowMatcher::EwmhWindowMatcher(std::vector<EntryFacts> entries) : _entries(std::move(entries)) {
    for (const auto& entry : _entries) {
        add(_byId, idWithoutSuffix(entry.id), entry);
        add(_byPath, entry.path, entry);
        if (entry.explicitCluesOnly) continue;
        add(_byLooseId, idWithoutSuffix(entry.id), entry);
        add(_byStartupWMClass, entry.startupWMClass, entry);
        add(_byProgram, entry.execProgram, entry);
        add(_byProgram, entry.tryExecProgram, entry);
    }
}

void EwmhWindowMatcher::add(Index& index, std::string_view key, const EntryFacts& entry) {
    // emplace leaves an existing key alone, so the earlier entry keeps it. Empty keys stay out, or
    // entries lacking a field would share one.
    if (!key.empty()) index.emplace(key, &entry);
}

const EntryFacts* EwmhWindowMatcher::find(const Index& index, std::string_view key) {
    if (key.empty()) return nullptr;
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

std::string EwmhWindowMatcher::entryFor(const WindowFacts& window) const {
    // What GIO launched is the very file, even one outside the indexed folders.
    if (!window.launchedDesktopFile.empty()) {
        const EntryFacts* known = find(_byPath, window.launchedDesktopFile);
        return known ? known->path : window.launchedDesktopFile;
    }
    const bool kdePath = window.kdeDesktopFile.starts_with('/');
    // Every lookup runs before the choice; the array's order alone sets the precedence.
    const EntryFacts* rules[] = {
        find(_byId, window.gtkApplicationId),
        kdePath ? find(_byPath, window.kdeDesktopFile) : find(_byId, withoutDesktopSuffix(window.kdeDesktopFile)),
        find(_byStartupWMClass, window.wmClassClass),
        find(_byStartupWMClass, window.wmClassInstance),
        find(_byLooseId, window.wmClassInstance),
        find(_byLooseId, window.wmClassClass),
        find(_byProgram, window.executable),
    };
    for (const EntryFacts* match : rules)
        if (match) return match->path;
    return {};
}

}  // namespace lumo
