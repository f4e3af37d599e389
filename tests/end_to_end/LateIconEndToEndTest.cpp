// An application whose icon is installed after its entry, as a package unpacks
// them, in the real lumo: the placeholder gives way to the icon within seconds,
// and an icon replaced on disk later shows as the new picture, with no rescan.

#include <filesystem>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// Pixels of the panel close to one pure colour (channels 0 or 1), as the icons below are.
long pixelsOfColour(const std::string& shot, const Geometry& g, bool red, bool green, bool blue) {
    const auto near = [](const char* channel, bool on) {
        return std::string(channel) + (on ? ">=0.85" : "<=0.15");
    };
    const std::string fx = "(" + near("r", red) + "&&" + near("g", green) + "&&" + near("b", blue) + ")?1:0";
    CommandResult r = runCommand({"convert", shot, "-crop", cropOf(g), "+repage", "-fx", fx, "-format",
                                  "%[fx:round(mean*w*h)]", "info:"});
    return r.exitCode == 0 && !r.output.empty() ? std::stol(r.output) : -1;
}

class LateIconEndToEnd : public LumoEndToEnd {
protected:
    std::string iconFile() const { return _tmp.file("home/.local/share/icons/hicolor/64x64/apps/lateicon.png"); }
    // Written beside and renamed into place, as dpkg unpacks a file.
    void installIcon(const std::string& colour) {
        std::filesystem::create_directories(std::filesystem::path(iconFile()).parent_path());
        const std::string unpacked = iconFile() + ".dpkg-new";
        ASSERT_EQ(runCommand({"convert", "-size", "64x64", "xc:" + colour, "PNG32:" + unpacked}).exitCode, 0);
        std::filesystem::rename(unpacked, iconFile());
    }
    bool panelShows(bool red, bool green, bool blue, const std::string& name) {
        return waitFor(
            [&] { return pixelsOfColour(screenshot(_tmp.file(name)), panelGeometry(), red, green, blue) > 1000; }, 20);
    }
};

TEST_F(LateIconEndToEnd, AnIconInstalledAfterItsEntryAndThenReplacedShowsWithoutARescan) {
    startLumo();
    ASSERT_TRUE(waitFor(panelIsMapped, 30)) << "the panel never appeared\n" << log();
    runCommand({"xdotool", "mousemove", "0", "0"});  // no label, no highlight over the grid
    settledPanelGeometry();

    _tmp.write("home/.local/share/applications/late.desktop",
               "[Desktop Entry]\nType=Application\nName=Late Arrival\nExec=true\nIcon=lateicon\n");
    ASSERT_TRUE(waitFor([&] { return log().find("\"lateicon\"") != std::string::npos; }, 30))
        << "the entry was picked up without its icon\n" << log();
    const std::string before = settledShot(_tmp.file("before"), settledPanelGeometry());
    ASSERT_LT(pixelsOfColour(before, panelGeometry(), false, true, false), 100) << "no green icon yet";

    installIcon("#00ff00");
    EXPECT_TRUE(panelShows(false, true, false, "installed.png")) << "the installed icon shows\n" << log();

    installIcon("#0000ff");
    EXPECT_TRUE(panelShows(false, false, true, "replaced.png")) << "the replaced icon shows\n" << log();
    EXPECT_LT(pixelsOfColour(screenshot(_tmp.file("replaced-after.png")), panelGeometry(), false, true, false), 100)
        << "the old picture is gone";
    EXPECT_TRUE(panelIsMapped()) << "Lumo ended\n" << log();
}

}  // namespace
}  // namespace lumo
