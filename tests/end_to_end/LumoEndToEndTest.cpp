// Drives the real lumo program on a private X display with a window manager:
// type to filter, Return to launch, the hot key, `lumo --toggle`, --help and --version.

#include <signal.h>

#include "end_to_end/LumoFixture.h"
#include "fakes/BinaryPlistBuilder.h"

namespace lumo {
namespace {

using namespace lumo::testing;

TEST_F(LumoEndToEnd, TypeReturnHotKeyAndToggle) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10)) << "the panel did not take the keyboard focus";
    // With the tour done no document is shown: the PDF engine and what it links stay out.
    const std::string maps = readFile("/proc/" + std::to_string(_lumo) + "/maps");
    ASSERT_NE(maps.find("libQt6Widgets"), std::string::npos) << "the maps of lumo could not be read";
    for (const char* library : {"libQt6Pdf", "liblumo-document-view", "libQt6Network"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded before any document is shown";

    // Two letters and Return launch the one application whose name holds them.
    ASSERT_TRUE(waitFor([] { return runCommand({"xdotool", "type", "--delay", "60", "ze"}).exitCode == 0; }, 5));
    runCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "zebra-paint\n"; }, 15))
        << "launched: '" << readFile(_marker) << "'\n" << log();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the panel stayed up after the launch";

    // The hot key (Super+Tab by default) brings it back from another application.
    runCommand({"xdotool", "key", "super+Tab"});
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "the hot key did not show the panel\n" << log();
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10)) << "the panel shown by the hot key has no keyboard focus";

    // A picture of the panel as a user sees it (the compositor blends its translucency).
    waitFor(panelIsOpaque, 5);
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-panel-hot-key.png";
    runCommand({"import", "-window", "root", shot});

    // Escape first clears what was typed, then closes the panel.
    runCommand({"xdotool", "type", "a"});
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_FALSE(waitFor([] { return !panelIsMapped(); }, 1)) << "the first Escape closed the panel";
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the second Escape left the panel up";
    runCommand({"xdotool", "key", "super+Tab"});
    ASSERT_TRUE(waitFor(panelIsMapped, 10)) << "the hot key right after a hide did not show the panel";
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10));

    // A second lumo hands --toggle to the running one and ends.
    CommandResult toggle = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(toggle.exitCode, 0) << toggle.output;
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "--toggle did not hide the panel";
}

// A desktop shortcut bound to `lumo --toggle` is all a user sets up: its first press starts Lumo.
TEST_F(LumoEndToEnd, ToggleStartsLumoWithItsPanelWhenNoneRuns) {
    skipTheWelcomeTour();
    _lumo = startProgram({kLumo, "--toggle"}, _tmp.file("lumo.log"));
    ASSERT_GT(_lumo, 0);
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "--toggle with no Lumo running showed no panel\n" << log();
    EXPECT_TRUE(waitFor(panelHasTheFocus, 10));
    // The next press reaches the Lumo that the first one started.
    CommandResult again = runCommand({kLumo, "--toggle"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "the second --toggle did not hide the panel\n" << log();
}

TEST_F(LumoEndToEnd, HelpAndVersionPrintAndEndWithoutAWindow) {
    struct Case {
        std::string option, expected;
        int exitCode;
    };
    for (const Case& c : {Case{"--help", "Usage: lumo", 0}, Case{"-h", "--toggle", 0}, Case{"--version", "lumo ", 0},
                          Case{"--frobnicate", "", 2}}) {
        CommandResult r = runCommand({kLumo, c.option});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.option;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.option << ": " << r.output;
    }
    EXPECT_FALSE(waitFor(panelIsMapped, 1)) << "a window appeared";
    EXPECT_FALSE(std::filesystem::exists(_tmp.file("home/.config/lumo"))) << "asking for help started Lumo";
}

// Files a crash, a disk or another program damaged: Lumo starts with its panel
// all the same, keeps the damaged file aside, clears what interrupted writes
// left and mends the favourites pair.
TEST_F(LumoEndToEnd, DamagedFilesNeitherStopLumoNorStayDamaged) {
    const std::string config = _tmp.file("home/.config/lumo"), data = _tmp.file("home/.local/share/Lumo");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data);
    BinaryPlistBuilder prefs;  // a key holding a NUL: libplist asserted on it at every start
    const int key = prefs.utf16(std::u16string(u"a\0", 2)), tour = prefs.ascii("showWelcomeWindow");
    _tmp.write("home/.config/lumo/preferences.plist",
               prefs.bytes(prefs.dictionary({key, tour}, {prefs.integer(7), prefs.object("\x08")})));
    _tmp.write("home/.config/lumo/preferences.plist.tmp.Qx81aZ", "<plist><dict><key>half");
    _tmp.write("home/.local/share/Lumo/AllApplications.plist", "not a property list");
    _tmp.write("home/.local/share/Lumo/UserApplications.plist.tmp.b7Tk2M", "<plist><array>");
    const std::string mail = _tmp.file("system/applications/mail-reader.desktop"),
                      zebra = _tmp.file("system/applications/zebra-paint.desktop");
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    _tmp.write("home/.local/share/Lumo/UserApplications.plist",
               head + "<array><array><string>" + mail + "</string><string>" + zebra + "</string></array></array></plist>");
    _tmp.write("home/.local/share/Lumo/UserApplications1D.plist",
               head + "<array><string>" + zebra + "</string></array></plist>");  // a kill fell between the writes

    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();
    // The catalog reads its files once the panel is up.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(data + "/AllApplications.plist.broken"); }, 20)) << log();
    EXPECT_EQ(readFile(data + "/AllApplications.plist.broken"), "not a property list");
    EXPECT_FALSE(std::filesystem::exists(config + "/preferences.plist.tmp.Qx81aZ"));
    EXPECT_FALSE(std::filesystem::exists(data + "/UserApplications.plist.tmp.b7Tk2M"));
    // The favourites are read after the scan: mended, the flat order kept.
    const std::string flatFile = data + "/UserApplications1D.plist";
    EXPECT_TRUE(waitFor([&] { return readFile(flatFile).find(mail) != std::string::npos; }, 20))
        << readFile(flatFile) << log();
    const std::string flat = readFile(flatFile);
    EXPECT_LT(flat.find(zebra), flat.find(mail)) << flat;
    EXPECT_EQ(::kill(_lumo, 0), 0) << "Lumo is still running\n" << log();
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-damaged-files.png";
    runCommand({"import", "-window", "root", shot});
}

}  // namespace
}  // namespace lumo
