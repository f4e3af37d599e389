// Which desktop entry a window belongs to: each rule on its own, the order in
// which the rules win, that only exact matches count, and the entries that
// match only through a clue naming them.

#include <gtest/gtest.h>

#include "platform/linux/EwmhEntryFacts.h"
#include "platform/linux/EwmhWindowMatcher.h"

namespace lumo {
namespace {

// Each row gives the id, the file's path, StartupWMClass, the Exec program and the TryExec
// program; a last true marks an entry that is no application of its own. Row order matters:
// terminal and second-term share class and program, and the tests expect the earlier one. browser
// and Browser differ only in case, which shows that ids are compared exactly.
const std::vector<EntryFacts> kEntries = {
    {"org.example.Editor.desktop", "/apps/org.example.Editor.desktop", "", "/usr/bin/editor", ""},
    {"org.kde.viewer.desktop", "/apps/org.kde.viewer.desktop", "", "/usr/bin/viewer", ""},
    {"terminal.desktop", "/apps/terminal.desktop", "TermClass", "/usr/bin/term", ""},
    {"browser.desktop", "/apps/browser.desktop", "", "/opt/browser/browser-bin", "/opt/browser/check"},
    {"Browser.desktop", "/apps/Browser.desktop", "", "", ""},
    {"sub-dir-tool.desktop", "/apps/sub/dir/tool.desktop", "", "", ""},
    {"second-term.desktop", "/apps/second-term.desktop", "TermClass", "/usr/bin/term", ""},
    // No application of their own: a NoDisplay interpreter entry and a helper hidden from menus.
    {"python3.11.desktop", "/apps/python3.11.desktop", "Python3.11", "/usr/bin/python3.11", "", true},
    {"helper.desktop", "/apps/helper.desktop", "HelperClass", "/usr/lib/helper", "", true},
};

struct MatchCase {
    const char* what;
    // The clues of one window. Cases set them with designated initializers, which must follow the
    // order in which WindowFacts declares its members; a clue left out keeps its default and so
    // counts as unknown.
    WindowFacts window;
    // The path of the expected entry, not its id; empty when no entry may match.
    std::string entry;
};

// Runs the cases through one matcher built from kEntries. A failed case prints its description and
// the loop goes on, so one run shows every case that is wrong.
void expectMatches(const std::vector<MatchCase>& cases) {
    EwmhWindowMatcher matcher(kEntries);
    for (const auto& c : cases) EXPECT_EQ(matcher.entryFor(c.window), c.entry) << c.what;
}

TEST(WorkspaceWindowMatchTest, EachRuleFindsItsEntryAndNearMissesFindNothing) {
    // Positive cases set just the clues their rule needs, and where WM_CLASS has a second half it
    // is a value no entry knows, such as "Zzz", so no other rule can give the answer. A file named
    // by GIO is returned as it stands, even if no row has it. The near misses change one thing:
    // "BROWSER" is neither browser nor Browser, and "/usr/bin/editor2" only begins like a known
    // program.
    expectMatches({
        {"launched by GIO", {.launchedDesktopFile = "/apps/terminal.desktop"}, "/apps/terminal.desktop"},
        {"launched by GIO from an entry outside the index", {.launchedDesktopFile = "/elsewhere/x.desktop"}, "/elsewhere/x.desktop"},
        {"GTK application id", {.gtkApplicationId = "org.example.Editor"}, "/apps/org.example.Editor.desktop"},
        {"KDE desktop file without suffix", {.kdeDesktopFile = "org.kde.viewer"}, "/apps/org.kde.viewer.desktop"},
        {"KDE desktop file with suffix", {.kdeDesktopFile = "org.kde.viewer.desktop"}, "/apps/org.kde.viewer.desktop"},
        {"KDE desktop file as a path", {.kdeDesktopFile = "/apps/sub/dir/tool.desktop"}, "/apps/sub/dir/tool.desktop"},
        {"StartupWMClass against the class", {.wmClassInstance = "t", .wmClassClass = "TermClass"}, "/apps/terminal.desktop"},
        {"StartupWMClass against the instance", {.wmClassInstance = "TermClass", .wmClassClass = "Other"}, "/apps/terminal.desktop"},
        {"instance against the id", {.wmClassInstance = "browser", .wmClassClass = "Zzz"}, "/apps/browser.desktop"},
        {"class against the id", {.wmClassInstance = "zzz", .wmClassClass = "Browser"}, "/apps/Browser.desktop"},
        {"nested id", {.wmClassInstance = "sub-dir-tool"}, "/apps/sub/dir/tool.desktop"},
        {"Exec program", {.executable = "/usr/bin/editor"}, "/apps/org.example.Editor.desktop"},
        {"TryExec program", {.executable = "/opt/browser/check"}, "/apps/browser.desktop"},
        {"case differs from the id", {.wmClassInstance = "BROWSER"}, ""},
        {"prefix of an id", {.wmClassInstance = "org.example"}, ""},
        {"id with suffix in WM_CLASS", {.wmClassInstance = "browser.desktop.x"}, ""},
        {"unknown application id", {.gtkApplicationId = "org.example.Missing"}, ""},
        {"program of no entry", {.executable = "/usr/bin/editor2"}, ""},
        {"nothing known", {}, ""},
    });
}

// A script run with python is python's process with any window at all: only what
// names the entry itself may make it the running python entry.
TEST(WorkspaceWindowMatchTest, EntriesThatAreNoApplicationOfTheirOwnMatchOnlyByExplicitClues) {
    // The first five windows carry clues that would match an ordinary entry by StartupWMClass, id
    // or program; the flag on the two rows turns these rules off. The last three name the entry
    // through GIO's file, the application id or the KDE desktop file, and those still work. The
    // GIO case also carries the interpreter's program, which must not get in the way.
    expectMatches({
        {"a python script's window", {.wmClassInstance = "myscript", .executable = "/usr/bin/python3.11"}, ""},
        {"WM_CLASS that equals the interpreter's id", {.wmClassInstance = "python3.11"}, ""},
        {"the interpreter entry's StartupWMClass", {.wmClassClass = "Python3.11"}, ""},
        {"a hidden helper's program", {.executable = "/usr/lib/helper"}, ""},
        {"a hidden helper's id in WM_CLASS", {.wmClassInstance = "helper", .wmClassClass = "HelperClass"}, ""},
        {"launched by GIO from the interpreter entry", {.launchedDesktopFile = "/apps/python3.11.desktop",
                                                        .executable = "/usr/bin/python3.11"},
         "/apps/python3.11.desktop"},
        {"the helper's application id", {.gtkApplicationId = "helper"}, "/apps/helper.desktop"},
        {"the helper's KDE desktop file", {.kdeDesktopFile = "/apps/helper.desktop"}, "/apps/helper.desktop"},
    });
}

// The directory and a trailing version do not count, but the rest must be the whole name:
// python3.11 and perl5.36.0 are known as python and perl, while pythonista and shotwell merely
// begin with python and sh. A version alone proves nothing, as gimp-2.10 shows, and an empty
// program is no interpreter.
TEST(WorkspaceWindowMatchTest, ScriptInterpretersAreKnownByTheirPlainName) {
    struct Case {
        const char* program;
        bool interpreter;
    };
    // Each element spells out Case because a range-for over a braced list has to deduce one
    // element type from it.
    for (const Case& c : {Case{"/usr/bin/python3.11", true}, Case{"python3", true}, Case{"/bin/sh", true},
                          Case{"/usr/bin/bash", true}, Case{"/usr/bin/perl5.36.0", true}, Case{"env", true},
                          Case{"/usr/bin/pythonista", false}, Case{"/usr/bin/shotwell", false},
                          Case{"/usr/bin/gimp-2.10", false}, Case{"", false}})
        EXPECT_EQ(isScriptInterpreter(c.program), c.interpreter) << c.program;
}

TEST(WorkspaceWindowMatchTest, StrongerRulesWinOverWeakerOnes) {
    // The first five windows carry clues for two different entries, so the result tells which rule
    // was asked first: GIO's file, application id, StartupWMClass, instance, class, program. With
    // instance "browser" and class "TermClass", for example, the id rule alone would give
    // browser.desktop, but StartupWMClass is tried on both halves before any id and gives
    // terminal.desktop. The last two cases have one clue that fits two rows, and the earlier row
    // wins.
    expectMatches({
        {"GIO's file over the application id",
         {.gtkApplicationId = "org.example.Editor", .launchedDesktopFile = "/apps/terminal.desktop"},
         "/apps/terminal.desktop"},
        {"application id over StartupWMClass",
         {.wmClassClass = "TermClass", .gtkApplicationId = "org.example.Editor"},
         "/apps/org.example.Editor.desktop"},
        {"StartupWMClass over the id", {.wmClassInstance = "browser", .wmClassClass = "TermClass"}, "/apps/terminal.desktop"},
        {"instance over class", {.wmClassInstance = "browser", .wmClassClass = "Browser"}, "/apps/browser.desktop"},
        {"id over the program", {.wmClassInstance = "browser", .executable = "/usr/bin/editor"}, "/apps/browser.desktop"},
        {"first of two entries with one StartupWMClass", {.wmClassClass = "TermClass"}, "/apps/terminal.desktop"},
        {"first of two entries with one program", {.executable = "/usr/bin/term"}, "/apps/terminal.desktop"},
    });
}

}  // namespace
}  // namespace lumo
