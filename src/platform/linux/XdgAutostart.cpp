/*
 * Reads and changes whether Lumo starts at login through desktop entries in the autostart folders.
 * The user's entry decides when there is one; otherwise the first configuration folder holding an
 * entry of that id does. Turning the start off removes the user's entry and then asks again,
 * writing a hidden entry only if a system one would still apply. Nothing is cached, so each
 * question reads the files anew.
 */
#include "platform/linux/XdgAutostart.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "support/AtomicFile.h"
#include "support/XdgPaths.h"

namespace lumo {

namespace {

namespace fs = std::filesystem;

constexpr const char* kGroup = "Desktop Entry";

// nullopt: no entry at `path`; else whether that entry starts Lumo.
std::optional<bool> entryStarts(const std::string& path) {
    GKeyFile* file = g_key_file_new();
    bool loaded = g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr);
    std::optional<bool> starts;
    if (loaded) {
        // A missing or malformed key reads as false, so an entry without "Hidden" is not hidden.
        // The GNOME key defaults to on, hence the separate test that it is present.
        auto isTrue = [file](const char* key) { return g_key_file_get_boolean(file, kGroup, key, nullptr); };
        bool gnomeOff = g_key_file_has_key(file, kGroup, "X-GNOME-Autostart-enabled", nullptr) &&
                        !isTrue("X-GNOME-Autostart-enabled");
        starts = !isTrue("Hidden") && !gnomeOff;
    } else if (fs::exists(path)) {
        starts = false;  // an unreadable or broken entry starts nothing, yet still hides a system one
    }
    g_key_file_free(file);
    return starts;
}

std::vector<std::string> configDirsFromEnvironment() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    // An empty variable counts as unset.
    std::string list = dirs && *dirs ? dirs : "/etc/xdg";
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        // Empty and relative items are dropped: "/a::b:/c" gives "/a" and "/c".
        if (end > start && list[start] == '/') result.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string runningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // The bare name leaves it to the launcher to find the program on its search path.
    return ec ? std::string("lumo") : self.string();
}

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

// Two layers of escaping, applied in the reverse of the order in which a reader undoes them. The
// path /opt/a$b is first quoted as "/opt/a\$b", and then its backslash is doubled, giving
// "/opt/a\\$b".
std::string desktopExecArgument(const std::string& path) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string argument;
    bool quote = path.find_first_of(reserved) != std::string::npos;
    for (char c : path) {
        // A single '%' would start a field code such as %f. It calls for no quotes by itself.
        if (c == '%') argument += "%%";
        else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += std::string("\\") + c;
        else argument += c;
    }
    if (quote) argument = "\"" + argument + "\"";
    // The key file reads "\\" as one backslash.
    std::string escaped;
    // Runs over the finished argument, so the backslashes added by the quoting are doubled as
    // well.
    for (char c : argument) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

XdgAutostart::XdgAutostart(std::string desktopFileId, std::string executable, std::string configHome,
                           std::vector<std::string> configDirs)
    : _id(std::move(desktopFileId)),
      _executable(std::move(executable)),
      _configHome(std::move(configHome)),
      _configDirs(std::move(configDirs)) {}

XdgAutostart XdgAutostart::forEnvironment(const std::string& desktopFileId) {
    return XdgAutostart(desktopFileId, runningExecutable(), xdg::configHome(), configDirsFromEnvironment());
}

std::string XdgAutostart::userEntryPath() const { return _configHome + "/autostart/" + _id; }

bool XdgAutostart::startsAtLogin() const {
    // The optional being set is what counts here, not its value: a user entry that is off ends the
    // search with false.
    if (std::optional<bool> user = entryStarts(userEntryPath())) return *user;
    for (const std::string& dir : _configDirs)
        if (std::optional<bool> system = entryStarts(dir + "/autostart/" + _id)) return *system;
    return false;
}

std::string XdgAutostart::entryText(bool hidden) const {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Lumo\n"
                       "Comment=Open any application from a panel of their icons\n"
                       "Exec=" + desktopExecArgument(_executable) + "\n"
                       "Icon=lumo\n"
                       "Terminal=false\n"
                       "X-GNOME-Autostart-enabled=" + std::string(hidden ? "false" : "true") + "\n";
    // Both off switches are then in the file, and entryStarts() takes either one as off.
    if (hidden) text += "Hidden=true\n";
    return text;
}

LoginItemResult XdgAutostart::setStartsAtLogin(bool start) {
    // Also replaces a hidden entry left by an earlier switch-off.
    if (start) return writeUserEntry(false);
    // The removal comes first so that startsAtLogin() below sees the system folders alone. If it
    // fails, that error is returned and nothing is written.
    LoginItemResult removed = removeUserEntry();
    if (!removed.ok || !startsAtLogin()) return removed;
    // An entry of the whole system still starts Lumo: a hidden user entry of the same name turns it off.
    return writeUserEntry(true);
}

LoginItemResult XdgAutostart::writeUserEntry(bool hidden) const {
    fs::path folder = fs::path(userEntryPath()).parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return {false, "The autostart folder " + xdg::abbreviateWithTilde(folder.string()) +
                           " could not be made: " + ec.message() + "."};
    // Checked ahead of the write because errno gives the user a reason, while the write below only
    // reports that it failed.
    if (::access(folder.c_str(), W_OK) != 0) {
        // Saved at once, since building the message may call functions that change errno.
        int error = errno;
        return {false, "The autostart folder " + xdg::abbreviateWithTilde(folder.string()) +
                           " can't be written: " + errnoText(error) + "."};
    }
    if (!writeFileAtomically(userEntryPath(), entryText(hidden)))
        return {false, "The autostart entry " + xdg::abbreviateWithTilde(userEntryPath()) + " could not be written."};
    return {};
}

LoginItemResult XdgAutostart::removeUserEntry() const {
    std::string path = userEntryPath();
    if (::unlink(path.c_str()) == 0) return {};
    int error = errno;
    // No file, or no folder to hold it, is already the wanted state and counts as success.
    if (error == ENOENT || error == ENOTDIR) return {};
    return {false, "The autostart entry " + xdg::abbreviateWithTilde(path) + " could not be removed: " +
                       errnoText(error) + "."};
}

}  // namespace lumo
