#pragma once
// Start at login as an XDG autostart entry: $XDG_CONFIG_HOME/autostart/<id>,
// where <id> is Lumo's desktop file id. A user entry of that name overrides one
// in $XDG_CONFIG_DIRS/autostart, and Hidden=true (or GNOME's
// X-GNOME-Autostart-enabled=false) turns an entry off. Entries are written
// atomically (temporary file, then rename).

#include <string>
#include <vector>

#include "platform/LoginItems.h"

namespace lumo {

class XdgAutostart : public LoginItems {
public:
    // `executable` is what the entry runs (the running program's own path).
    XdgAutostart(std::string desktopFileId, std::string executable, std::string configHome,
                 std::vector<std::string> configDirs);
    // From the environment: $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and /proc/self/exe.
    static XdgAutostart forEnvironment(const std::string& desktopFileId);

    bool startsAtLogin() const override;
    LoginItemResult setStartsAtLogin(bool start) override;

    std::string userEntryPath() const;
    // The entry Lumo writes: a launcher of `executable` with Lumo's name and icon.
    std::string entryText(bool hidden) const;

private:
    LoginItemResult writeUserEntry(bool hidden) const;
    LoginItemResult removeUserEntry() const;

    std::string _id;
    std::string _executable;
    std::string _configHome;
    std::vector<std::string> _configDirs;
};

// `path` as one argument of a desktop entry's Exec key: quoted when it holds a
// reserved character, '%' doubled, and escaped again for the key file's strings.
std::string desktopExecArgument(const std::string& path);

}  // namespace lumo
