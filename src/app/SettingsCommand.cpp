/*
 * Changes settings from the command line, either through the running program or directly in the
 * stored preferences. runSetCommand checks the assignments and joins them into one message line;
 * applySetMessage, at the receiving end, splits that line and parses each assignment again before
 * setting it. Both ends share the prefix and the tab separator, so these must change together.
 */
#include "app/SettingsCommand.h"

#include <cstdio>

#include "support/Log.h"
#include "support/PreferenceAssignment.h"
#include "support/Preferences.h"
#include "ui/qt/SingleInstance.h"

namespace lumo {

namespace {

constexpr const char* kSetPrefix = "set ";
constexpr char kSeparator = '\t';  // between the assignments of one message

// Always gives at least one part: empty text gives one empty string, and "a=1", a tab and "b=2"
// give two parts.
std::vector<std::string> splitAssignments(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(kSeparator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

int runSetCommand(const std::vector<std::string>& assignments, bool toRunningLumo) {
    std::string message = kSetPrefix;
    std::vector<PreferenceAssignment> parsed;
    // Everything is parsed before anything is sent or stored, so one bad assignment ends the
    // command with status 2 and changes nothing.
    for (const std::string& text : assignments) {
        std::string error;
        std::optional<PreferenceAssignment> assignment;
        // The socket carries one line, its assignments parted by tabs.
        if (text.find_first_of("\t\r\n") != std::string::npos)
            error = "a setting given here can't hold a tab or a line break";
        else
            assignment = parsePreferenceAssignment(text, &error);
        if (!assignment) {
            std::fprintf(stderr, "lumo: %s\n", error.c_str());
            return 2;
        }
        parsed.push_back(*assignment);
        // The message is longer than the prefix only once it holds an assignment, so no tab comes
        // before the first one.
        if (message.size() > std::string(kSetPrefix).size()) message += kSeparator;
        message += text;
    }
    // A failed send is no error: control falls through to storing the settings in the file.
    if (toRunningLumo && SingleInstance::sendToRunning(SingleInstance::defaultSocketPath(), message)) return 0;
    Preferences stored(Preferences::defaultFilePath());
    for (const PreferenceAssignment& assignment : parsed) stored.setObject(assignment.key, assignment.value);
    if (!stored.synchronize()) {
        std::fprintf(stderr, "lumo: the settings could not be written to %s\n", Preferences::defaultFilePath().c_str());
        return 1;
    }
    std::fprintf(stderr, "lumo: Lumo is not running; the settings are stored for its next start.\n");
    return 0;
}

bool applySetMessage(const std::string& message, Preferences& userDefaults) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (message.rfind(kSetPrefix, 0) != 0) return false;
    // Unlike in runSetCommand, a bad assignment is logged and the ones around it still take
    // effect; the store is saved once, after the last.
    for (const std::string& text : splitAssignments(message.substr(std::string(kSetPrefix).size()))) {
        std::string error;
        if (std::optional<PreferenceAssignment> assignment = parsePreferenceAssignment(text, &error))
            userDefaults.setObject(assignment->key, assignment->value);
        else
            logMessage("A setting sent to Lumo was not taken: " + error);
    }
    userDefaults.synchronize();
    return true;
}

}  // namespace lumo
