#include "platform/linux/EwmhWindowMatcher.h"

namespace lumo {

namespace {

const std::string kSuffix = ".desktop";

std::string withoutSuffix(const std::string& id) {
    const bool has = id.size() > kSuffix.size() && id.compare(id.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
    return has ? id.substr(0, id.size() - kSuffix.size()) : id;
}

}  // namespace

EwmhWindowMatcher::EwmhWindowMatcher(std::vector<EntryFacts> entries) : _entries(std::move(entries)) {}

const EntryFacts* EwmhWindowMatcher::byId(const std::string& idWithoutSuffix) const {
    if (idWithoutSuffix.empty()) return nullptr;
    for (const auto& entry : _entries)
        if (withoutSuffix(entry.id) == idWithoutSuffix) return &entry;
    return nullptr;
}

const EntryFacts* EwmhWindowMatcher::byPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& entry : _entries)
        if (entry.path == path) return &entry;
    return nullptr;
}

const EntryFacts* EwmhWindowMatcher::byStartupWMClass(const std::string& wmClass) const {
    if (wmClass.empty()) return nullptr;
    for (const auto& entry : _entries)
        if (entry.startupWMClass == wmClass) return &entry;
    return nullptr;
}

const EntryFacts* EwmhWindowMatcher::byProgram(const std::string& executable) const {
    if (executable.empty()) return nullptr;
    for (const auto& entry : _entries)
        if (entry.execProgram == executable || entry.tryExecProgram == executable) return &entry;
    return nullptr;
}

std::string EwmhWindowMatcher::entryFor(const WindowFacts& window) const {
    // What GIO launched is the very file, even one outside the indexed folders.
    if (!window.launchedDesktopFile.empty()) {
        const EntryFacts* known = byPath(window.launchedDesktopFile);
        return known ? known->path : window.launchedDesktopFile;
    }
    const EntryFacts* rules[] = {
        byId(window.gtkApplicationId),
        window.kdeDesktopFile.starts_with('/') ? byPath(window.kdeDesktopFile) : byId(withoutSuffix(window.kdeDesktopFile)),
        byStartupWMClass(window.wmClassClass),
        byStartupWMClass(window.wmClassInstance),
        byId(window.wmClassInstance),
        byId(window.wmClassClass),
        byProgram(window.executable),
    };
    for (const EntryFacts* match : rules)
        if (match) return match->path;
    return {};
}

}  // namespace lumo
