#pragma once
// `lumo --set KEY=VALUE...`: settings changed from a terminal or a script. A
// running Lumo gets them over the single-instance socket and takes them at once
// (a new hot key is grabbed without a restart); with none running they are
// stored for the next start.

#include <string>
#include <vector>

namespace lumo {

class Preferences;

// What `lumo --set` does; answers the exit status (2 for a setting Lumo can't take).
int runSetCommand(const std::vector<std::string>& assignments, bool toRunningLumo);

// The running Lumo's side: true when `message` was a "set" message (applied, what
// was wrong with it logged, the store saved).
bool applySetMessage(const std::string& message, Preferences& userDefaults);

}  // namespace lumo
