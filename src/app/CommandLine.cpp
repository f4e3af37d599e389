/*
 * Turns the arguments into one CommandLine value and supplies the help and version texts. Parsing
 * goes left to right and keeps its state in the action found so far, which decides whether a plain
 * word is taken as a setting. Help, version and an unknown option end it at once and drop whatever
 * was gathered.
 */
#include "app/CommandLine.h"


namespace lumo {

CommandLine CommandLine::parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") break;  // what follows are files
        if (argument == "--help" || argument == "-h") return {Action::Help, {}, {}};
        if (argument == "--version") return {Action::Version, {}, {}};
        // The last of --toggle and --set wins, and words count as settings only while Set is the
        // action: "a=1 --set b=2" gathers just b=2.
        if (argument == "--toggle") line.action = Action::Toggle;
        else if (argument == "--set") line.action = Action::Set;
        else if (argument.starts_with("--")) return {Action::Unknown, "unknown option " + argument, {}};
        else if (line.action == Action::Set) line.assignments.push_back(argument);
    }
    // Checked after the loop, since settings may follow anywhere later; "--set --" also ends up
    // here.
    if (line.action == Action::Set && line.assignments.empty())
        return {Action::Unknown, "--set needs the settings to change, each as KEY=VALUE (windowAlpha=0.9)", {}};
    return line;
}

std::string usageText() {
    return "Usage: lumo [--toggle] [FILE...]\n"
           "       lumo --set KEY=VALUE...\n"
           "A launcher: a panel of every installed application, opened with Super+Tab.\n"
           "\n"
           "  --toggle   show or hide the panel of the running Lumo; start Lumo with its\n"
           "             panel shown when none runs (bind it to a key of your desktop)\n"
           "  --set      change settings, in the running Lumo at once (hotKeyCode=49\n"
           "             hotKeyModifiers=768 makes the hot key Ctrl+Shift+Space)\n"
           "  --help     print this help and exit\n"
           "  --version  print Lumo's version and exit\n"
           "\n"
           "Lumo keeps its catalog in $XDG_DATA_HOME/Lumo and its preferences in\n"
           "$XDG_CONFIG_HOME/lumo.\n";
}

// LUMO_VERSION must expand to text that can be appended to a std::string.
std::string versionText() { return std::string("lumo ") + LUMO_VERSION + "\n"; }

}  // namespace lumo
