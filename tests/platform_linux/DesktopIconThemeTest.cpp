// Which icon theme Lumo takes from the desktop: each source on its own, their
// order, names of themes that are not installed, and the settings manager's
// property as it travels (both byte orders, damaged values).

#include <gtest/gtest.h>

#include <set>

#include "fakes/TempFolder.h"
#include "fakes/XSettingsBytes.h"
#include "platform/linux/DesktopIconTheme.h"
#include "platform/linux/IconTheme.h"
#include "platform/linux/XSettings.h"

namespace lumo {
namespace {

using testing::TempFolder;
using testing::XSetting;
using testing::XSettingsBytes;

// These tests write small GTK and KDE settings files into a temporary folder, ask chooseIconTheme
// for a name and compare it with the one expected. choose() joins those files with a settings
// manager's name, a desktop name and a set of installed themes, so the machine's own desktop plays
// no part. Files written by gtk() and kde() stay until the test ends, so later expectations in a
// test build on the earlier files. The other tests give built or damaged bytes to
// parseXSettingsStrings, or look up icons in a small theme tree.
class DesktopIconThemeTest : public ::testing::Test {
protected:
    std::string user() const { return tmp.file("config"); }
    std::string system() const { return tmp.file("xdg"); }
    // The folder must come from user() or system(): substr takes off the temporary folder and its
    // slash, because tmp.write is given relative paths. With user() and "3.0" the file is
    // config/gtk-3.0/settings.ini.
    void gtk(const std::string& folder, const std::string& version, const std::string& theme) {
        tmp.write(folder.substr(tmp.path().size() + 1) + "/gtk-" + version + "/settings.ini",
                  "[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-icon-theme-name=" + theme + "\n");
    }
    void kde(const std::string& folder, const std::string& theme) {
        tmp.write(folder.substr(tmp.path().size() + 1) + "/kdeglobals",
                  "[General]\nColorScheme=Breeze\n\n[Icons]\nTheme=" + theme + "\n");
    }
    std::string choose(const std::string& fromXSettings, const std::string& desktop = "",
                       std::set<std::string> installed = {"Adwaita", "hicolor", "Papirus", "breeze", "Tango",
                                                          "elementary"}) {
        IconThemeSettings settings{fromXSettings, {user(), system()}, desktop};
        // Installed themes are answered from the set alone, so a test can take one away without
        // touching the disk.
        return chooseIconTheme(settings, [&](const std::string& name) { return installed.count(name) > 0; });
    }
    TempFolder tmp;
};

TEST_F(DesktopIconThemeTest, EachSourceInItsOrder) {
    EXPECT_EQ(choose(""), "Adwaita") << "nothing set: GTK's own default";
    EXPECT_EQ(choose("", "", {"hicolor"}), "hicolor") << "no Adwaita installed";

    kde(user(), "breeze");
    EXPECT_EQ(choose(""), "breeze") << "KDE's kdeglobals";
    gtk(system(), "3.0", "Tango");
    EXPECT_EQ(choose(""), "Tango") << "GTK's settings.ini before kdeglobals";
    // The files are the same as for the line before; the desktop name alone moves breeze ahead of
    // Tango.
    EXPECT_EQ(choose("", "KDE"), "breeze") << "in a KDE session its own setting comes first";
    gtk(user(), "3.0", "elementary");
    EXPECT_EQ(choose(""), "elementary") << "the user's file before the system's";
    gtk(user(), "4.0", "Papirus");
    EXPECT_EQ(choose(""), "Papirus") << "GTK 4's file before GTK 3's";
    EXPECT_EQ(choose("Tango"), "Tango") << "the running settings manager before any file";
    // The desktop name may be a list split by colons. Neither part is KDE here, so GTK's file
    // stays ahead of kdeglobals.
    EXPECT_EQ(choose("", "ubuntu:GNOME"), "Papirus");
}

TEST_F(DesktopIconThemeTest, NamesOfThemesThatAreNotInstalledArePassedOver) {
    gtk(user(), "3.0", "Gone");
    gtk(system(), "3.0", "Tango");
    kde(user(), "Vanished");
    // Missing and then Gone are passed over, and the search goes on to the system's file instead
    // of falling straight back to the default.
    EXPECT_EQ(choose("Missing"), "Tango");
    // With only hicolor installed, Tango, Vanished and the default Adwaita drop out as well.
    EXPECT_EQ(choose("Missing", "", {"hicolor"}), "hicolor");
    tmp.write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=\n");
    EXPECT_EQ(choose(""), "Tango") << "an empty name";
    // Now neither GTK file gives a name and kdeglobals still says Vanished, which is not
    // installed, so the default is what remains.
    tmp.write("xdg/gtk-3.0/settings.ini", "this is not a key file\n[[[");
    EXPECT_EQ(choose(""), "Adwaita") << "a damaged file";
}

TEST_F(DesktopIconThemeTest, SettingsManagerPropertyInBothByteOrders) {
    // An integer and a colour stand before the icon theme's name, so the parser must step over
    // values of other kinds by their right length to reach it.
    const std::vector<XSetting> settings = {
        {XSetting::Integer, "Net/DoubleClickTime", "", 400},
        {XSetting::String, "Net/ThemeName", "Adwaita-dark"},
        {XSetting::Color, "Gtk/Accent"},
        {XSetting::String, "Net/IconThemeName", "Papirus"},
        {XSetting::String, "Gtk/FontName", ""},
    };
    for (bool bigEndian : {false, true}) {
        auto strings = parseXSettingsStrings(XSettingsBytes(bigEndian).build(settings));
        EXPECT_EQ(strings["Net/IconThemeName"], "Papirus") << bigEndian;
        EXPECT_EQ(strings["Net/ThemeName"], "Adwaita-dark") << bigEndian;
        // Counted rather than read with [], which would itself add an empty string for a missing
        // name and so hide the loss.
        EXPECT_EQ(strings.count("Gtk/FontName"), 1u) << bigEndian;
        EXPECT_EQ(strings.count("Net/DoubleClickTime"), 0u) << "integers are not strings";
    }
}

TEST_F(DesktopIconThemeTest, DamagedSettingsPropertyGivesNothing) {
    // One valid property is the base, and each copy below damages one thing: byte 0 holds the byte
    // order, byte 8 belongs to the count of settings, and byte 12 is the kind of the first
    // setting.
    const std::string good = XSettingsBytes().build({{XSetting::String, "Net/IconThemeName", "Papirus"}});
    std::string unknownKind = good;
    unknownKind[12] = 9;
    std::string badOrder = good;
    badOrder[0] = 5;
    std::string tooMany = good;
    tooMany[8] = 2;  // two settings announced, one there
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The result must be empty even where a whole setting could be read first, as with the wrong
    // count: a damaged property is dropped entirely, not used in part.
    for (const Case& c : {Case{"empty", ""}, Case{"cut in the header", good.substr(0, 6)},
                          Case{"cut in the value", good.substr(0, good.size() - 6)},
                          Case{"an unknown kind", unknownKind}, Case{"an unknown byte order", badOrder},
                          Case{"more settings announced than given", tooMany}})
        EXPECT_TRUE(parseXSettingsStrings(c.bytes).empty()) << c.what;
}

// Adwaita keeps the classic application icons (accessories-calculator...) in "legacy"
// folders of its own, listed in its index like every other folder.
TEST_F(DesktopIconThemeTest, AdwaitaLegacyFolderIconIsFound) {
    tmp.write("icons/Adwaita/index.theme",
              "[Icon Theme]\nName=Adwaita\nInherits=hicolor\n"
              "Directories=16x16/legacy,48x48/apps,48x48/legacy,scalable/apps\n\n"
              "[16x16/legacy]\nContext=Legacy\nSize=16\nType=Fixed\n\n"
              "[48x48/apps]\nContext=Applications\nSize=48\nType=Fixed\n\n"
              "[48x48/legacy]\nContext=Legacy\nSize=48\nType=Fixed\n\n"
              "[scalable/apps]\nContext=Applications\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    tmp.write("icons/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\n");
    tmp.write("icons/Adwaita/16x16/legacy/accessories-calculator.png", "x");
    tmp.write("icons/Adwaita/48x48/legacy/accessories-calculator.png", "x");
    tmp.write("icons/hicolor/48x48/apps/accessories-calculator.png", "x");
    const std::vector<std::string> bases = {tmp.file("icons")};
    EXPECT_TRUE(IconTheme::isInstalled("Adwaita", bases));
    EXPECT_FALSE(IconTheme::isInstalled("Papirus", bases));
    // This path does lead to the Adwaita folder made above, so a plain check for its index would
    // say yes; a name that climbs out of the base folder has to be refused.
    EXPECT_FALSE(IconTheme::isInstalled("../icons/Adwaita", bases));
    IconTheme adwaita(bases, "Adwaita", {});
    // The 16x16 folder is listed first but has the wrong size, and 48x48/apps fits but holds no
    // such file, so the lookup must go on to 48x48/legacy. It must also get there before turning
    // to the inherited hicolor, which has a fitting icon too.
    EXPECT_EQ(adwaita.findIcon("accessories-calculator", 48), tmp.file("icons/Adwaita/48x48/legacy/accessories-calculator.png"));
    IconTheme hicolor(bases, "hicolor", {});
    EXPECT_EQ(hicolor.findIcon("accessories-calculator", 48), tmp.file("icons/hicolor/48x48/apps/accessories-calculator.png"));
}

}  // namespace
}  // namespace lumo
