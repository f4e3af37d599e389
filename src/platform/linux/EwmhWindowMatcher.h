#pragma once
// Maps an X window to the desktop entry of its application, from what the
// window and its process say about themselves. Only exact matches count, in
// this order:
//   1. GIO_LAUNCHED_DESKTOP_FILE of the process (set by GIO for what it
//      launched; trusted only when GIO_LAUNCHED_DESKTOP_FILE_PID names the
//      process itself, not a child that inherited it);
//   2. the application id the toolkit published (_GTK_APPLICATION_ID,
//      _KDE_NET_WM_DESKTOP_FILE) against the desktop file id;
//   3. an entry's StartupWMClass against WM_CLASS (class, then instance);
//   4. WM_CLASS (instance, then class) against the desktop file id;
//   5. the process's executable against an entry's Exec or TryExec program.
// Where several entries match one rule, the first in the index wins. An entry
// that is no application of its own (hidden from menus, or a script interpreter
// such as python or sh, whose program runs every script) matches only through
// the first two rules: otherwise any script's window would be that entry's.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo {

struct WindowFacts {
    std::string wmClassInstance{};
    std::string wmClassClass{};
    std::string gtkApplicationId{};
    std::string kdeDesktopFile{};
    std::string launchedDesktopFile{};  // from the process, already checked against its pid
    std::string executable{};         // the real path of the process's program
};

struct EntryFacts {
    std::string id;              // desktop file id, "org.example.App.desktop"
    std::string path;            // the entry file
    std::string startupWMClass;  // empty when the entry has none
    std::string execProgram;     // real path of the Exec program, when found
    std::string tryExecProgram;  // real path of the TryExec program, when found
    bool explicitCluesOnly = false;  // NoDisplay, Hidden or an interpreter: rules 1 and 2 only
};

class EwmhWindowMatcher {
public:
    explicit EwmhWindowMatcher(std::vector<EntryFacts> entries);
    EwmhWindowMatcher(const EwmhWindowMatcher&) = delete;  // the indexes point into _entries
    EwmhWindowMatcher& operator=(const EwmhWindowMatcher&) = delete;

    // The entry file for the window; empty when no rule matches.
    std::string entryFor(const WindowFacts& window) const;

private:
    // Each key to the first entry that has it. The keys are views into the entries'
    // own strings, which never move: thousands of entries are indexed five ways.
    using Index = std::unordered_map<std::string_view, const EntryFacts*>;
    static void add(Index& index, std::string_view key, const EntryFacts& entry);
    static const EntryFacts* find(const Index& index, std::string_view key);

    std::vector<EntryFacts> _entries;
    Index _byId, _byPath;                               // every entry
    Index _byLooseId, _byStartupWMClass, _byProgram;    // entries that may match by likeness
};

}  // namespace lumo
