#pragma once
// What `lumo` was asked to do on its command line. Options Lumo does not know
// that start with one dash are Qt's own (-display, -platform...) and pass on.

#include <string>
#include <vector>

namespace lumo {

struct CommandLine {
    enum class Action { Run, Toggle, Help, Version, Set, Unknown };
    Action action = Action::Run;
    std::string mistake;  // what made the action Unknown, for the user ("unknown option --x")
    std::vector<std::string> assignments;  // --set KEY=VALUE...: the settings to change

    static CommandLine parse(int argc, char** argv);
};

// The text `lumo --help` prints.
std::string usageText();
// "lumo 0.1.0": what `lumo --version` prints.
std::string versionText();

}  // namespace lumo
