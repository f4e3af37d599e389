/*
 * Turns start at login on and off against real files in a temporary folder and compares the
 * answer, the files and the error messages. The helper autostart() builds a new object on the same
 * two folders at each call, so the folders on disk carry the state between steps. One folder
 * stands for the user's configuration and the other for the system's, and most of the cases come
 * down to which of the two decides. The last test needs no folder and checks how a program path is
 * written into an Exec line.
 */
#include "platform/linux/XdgAutostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fakes/TempFolder.h"
#include "support/AtomicFile.h"

namespace lumo {
namespace {

using namespace lumo::testing;
namespace fs = std::filesystem;

class XdgAutostartTest : public ::testing::Test {
protected:
    // The third argument is the user's configuration folder, where entries are written. The fourth
    // is a list of system folders that are only read from here. Neither exists until a test or the
    // object makes it.
    XdgAutostart autostart(const std::string& executable = "/opt/lumo/bin/lumo") {
        return XdgAutostart("lumo.desktop", executable, tmp.file("config"), {tmp.file("system")});
    }
    std::string userEntry() const { return tmp.file("config/autostart/lumo.desktop"); }
    // The effective user id is what file permission checks go by, and for root the mode bits set
    // with chmod don't hold.
    static bool runningAsRoot() { return ::geteuid() == 0; }

    TempFolder tmp;
};

TEST_F(XdgAutostartTest, TurningOnWritesAnEntryThatReadsBackAndTurningOffRemovesIt) {
    XdgAutostart items = autostart();
    // Neither folder exists yet, so missing folders must read as off and not as an error.
    EXPECT_FALSE(items.startsAtLogin());
    ASSERT_TRUE(items.setStartsAtLogin(true).ok) << "a missing autostart folder is made";
    EXPECT_TRUE(items.startsAtLogin());
    std::string text = readWholeFile(userEntry()).value_or("");
    // The newline in the searched text pins the end of the value: a plain path is written without
    // quotes and without arguments after it.
    EXPECT_NE(text.find("Exec=/opt/lumo/bin/lumo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_EQ(text.find("Hidden=true"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(tmp.file("config/autostart")))
        EXPECT_EQ(entry.path().filename(), "lumo.desktop") << "no temporary file is left behind";

    ASSERT_TRUE(items.setStartsAtLogin(false).ok);
    // With no system entry to override, turning off deletes the file. The next test has the other
    // outcome, where a hidden entry must stay.
    EXPECT_FALSE(fs::exists(userEntry()));
    EXPECT_FALSE(items.startsAtLogin());
    EXPECT_TRUE(items.setStartsAtLogin(false).ok) << "turning off what is off is no failure";
}

TEST_F(XdgAutostartTest, TheUserEntryDecidesOverTheSystemsAndCanTurnItOff) {
    struct Case {
        const char* what;
        // An empty string means that the file is not written at all, which differs from an empty
        // file.
        std::string system, user;
        bool starts;
    } cases[] = {
        {"a system entry", "[Desktop Entry]\nType=Application\nExec=lumo\n", "", true},
        {"a hidden user entry over it", "[Desktop Entry]\nType=Application\nExec=lumo\n",
         "[Desktop Entry]\nType=Application\nHidden=true\n", false},
        {"GNOME's switch off", "", "[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n", false},
        {"a broken user entry", "[Desktop Entry]\nType=Application\nExec=lumo\n", "not a key file\x01", false},
    };
    for (const Case& c : cases) {
        // The temporary folder lasts for the whole test, so both sides are wiped each round.
        // Otherwise the system entry of the second case would still be there in the third, which
        // is meant to have a user entry alone.
        fs::remove_all(tmp.file("system"));
        fs::remove_all(tmp.file("config"));
        if (!c.system.empty()) tmp.write("system/autostart/lumo.desktop", c.system);
        if (!c.user.empty()) tmp.write("config/autostart/lumo.desktop", c.user);
        // The broken entry gives false although the system entry beneath it would start the
        // program: a user file that can't be parsed still hides the system's.
        EXPECT_EQ(autostart().startsAtLogin(), c.starts) << c.what;
    }

    // Turning off with a system entry present leaves a hidden user entry behind.
    fs::remove_all(tmp.file("config"));
    tmp.write("system/autostart/lumo.desktop", "[Desktop Entry]\nType=Application\nExec=lumo\n");
    XdgAutostart items = autostart();
    ASSERT_TRUE(items.setStartsAtLogin(false).ok);
    EXPECT_FALSE(items.startsAtLogin());
    // Deleting the user file would not be enough here, because the system entry would then count
    // again and start the program.
    EXPECT_NE(readWholeFile(userEntry()).value_or("").find("Hidden=true"), std::string::npos);
}

TEST_F(XdgAutostartTest, AFolderThatCantBeWrittenIsAClearMessageAndChangesNothing) {
    if (runningAsRoot()) GTEST_SKIP() << "root writes read-only folders";
    struct Case {
        const char* what;
        // The folder that is created and then made read-only. Locking config/autostart lets the
        // folder be found but not written to, while locking config stops autostart from being
        // made, hence the two messages.
        std::string folderToLock;
        std::string message;
    } cases[] = {
        {"a read-only autostart folder", "config/autostart",
         "The autostart folder " + tmp.file("config/autostart") + " can't be written: Permission denied."},
        {"a missing one under a read-only folder", "config",
         "The autostart folder " + tmp.file("config/autostart") + " could not be made: Permission denied."},
    };
    for (const Case& c : cases) {
        // This works in the second round because the first one put its folder back to 0755.
        // Entries can't be deleted from a folder without write permission.
        fs::remove_all(tmp.file("config"));
        fs::create_directories(tmp.file(c.folderToLock));
        ::chmod(tmp.file(c.folderToLock).c_str(), 0555);
        LoginItemResult result = autostart().setStartsAtLogin(true);
        // These checks are EXPECT and not ASSERT so that a failure still reaches the chmod that
        // unlocks the folder.
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_FALSE(autostart().startsAtLogin()) << c.what;
        ::chmod(tmp.file(c.folderToLock).c_str(), 0755);
    }

    // An entry in a folder turned read-only afterwards can't be removed: it says so and stays.
    ASSERT_TRUE(autostart().setStartsAtLogin(true).ok);
    ::chmod(tmp.file("config/autostart").c_str(), 0555);
    // Removing a file needs write permission on its folder, not on the file. The result is kept in
    // a variable so that the folder is unlocked before anything is checked.
    LoginItemResult removal = autostart().setStartsAtLogin(false);
    ::chmod(tmp.file("config/autostart").c_str(), 0755);
    EXPECT_FALSE(removal.ok);
    EXPECT_NE(removal.message.find("could not be removed: Permission denied"), std::string::npos) << removal.message;
    EXPECT_TRUE(autostart().startsAtLogin());
}

TEST_F(XdgAutostartTest, AnAutostartFolderThatCantExistIsAClearMessage) {
    // A plain file blocks the path, so the error is about the kind of file and not about
    // permission. The test therefore needs no exception for root.
    tmp.write("config", "a file where the configuration folder should be");
    LoginItemResult result = autostart().setStartsAtLogin(true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "The autostart folder " + tmp.file("config/autostart") + " could not be made: Not a directory.");
    EXPECT_FALSE(autostart().startsAtLogin());
    // A path that runs through a plain file counts as having no entry, so turning off succeeds.
    EXPECT_TRUE(autostart().setStartsAtLogin(false).ok) << "nothing to remove";
}

// Two layers of escaping add up. Quoting for Exec turns $ into \$, then the key file's own string
// rule doubles the backslash, giving \\$. One backslash in a path becomes two and then four. A
// percent sign is doubled because a single one starts a field code, and that alone brings no
// quotes.
TEST(DesktopExecArgument, QuotesAndEscapesWhatTheExecKeyReserves) {
    struct Case {
        const char* path;
        const char* expected;  // as written in the key file
    } cases[] = {
        {"/usr/bin/lumo", "/usr/bin/lumo"},
        {"/home/me/my apps/lumo", "\"/home/me/my apps/lumo\""},
        {"/opt/100%/lumo", "/opt/100%%/lumo"},
        {"/opt/a$b/lumo", "\"/opt/a\\\\$b/lumo\""},
        {"/opt/\"q\"/lumo", "\"/opt/\\\\\"q\\\\\"/lumo\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopExecArgument(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace lumo
