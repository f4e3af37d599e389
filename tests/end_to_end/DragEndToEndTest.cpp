// Drags and the contextual menu on the real lumo: an icon from Total into a new
// bunch of favourites through the group bar's spring-loading, files from another
// X client onto the application that opens them, Exclude and Include.

#include <cstdio>
#include <functional>
#include <optional>

#include "end_to_end/LumoFixture.h"

namespace lumo {
namespace {

using namespace lumo::testing;

const std::string kDragSource = std::string(LUMO_BINARY_DIR) + "/lumo-test-drag-source";

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    int bottom() const { return y + height; }
    // The grid's cells are 68 points with a 14-point border around the grid: the centre of
    // the cell in `column` and `rowFromBottom` (0 is the bottom row).
    int cellX(int column) const { return x + 60 + 68 * column; }
    int cellY(int rowFromBottom) const { return bottom() - 60 - 68 * rowFromBottom; }
};

// Where a window of that exact name is on screen; nullopt while it is not mapped.
std::optional<WindowPlace> windowPlace(const std::string& name) {
    CommandResult r = runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$", "getwindowgeometry",
                                  "--shell"});
    WindowPlace place;
    if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &place.x,
                                       &place.y, &place.width, &place.height) != 4)
        return std::nullopt;
    return place;
}

std::optional<WindowPlace> panelPlace() { return windowPlace("Lumo Main"); }

void pointerTo(int x, int y, double pause = 0.15) {
    runCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", std::to_string(pause)});
}

// Moves in steps from where the pointer is to (x, y), as a hand would.
void glideTo(int fromX, int fromY, int x, int y) {
    for (int step = 1; step <= 6; ++step) pointerTo(fromX + (x - fromX) * step / 6 + 3, fromY + (y - fromY) * step / 6);
    pointerTo(x, y, 0.4);
}

void pressAt(int x, int y) {
    pointerTo(x, y);
    runCommand({"xdotool", "mousedown", "1", "sleep", "0.2"});
}

void release() { runCommand({"xdotool", "mouseup", "1", "sleep", "0.3"}); }

void dragWithTheMouse(int fromX, int fromY, int x, int y, const std::function<void()>& beforeRelease = {}) {
    pressAt(fromX, fromY);
    glideTo(fromX, fromY, x, y);
    if (beforeRelease) beforeRelease();
    release();
}

// Right-clicks (x, y) and picks the first entry of the menu that opens there.
void chooseFirstMenuEntryAt(int x, int y) {
    pointerTo(x, y, 0.3);
    runCommand({"xdotool", "click", "3", "sleep", "0.6"});
    pointerTo(x + 30, y + 10, 0.2);
    runCommand({"xdotool", "click", "1", "sleep", "0.5"});
}

std::string catalogFile(const TempFolder& tmp, const std::string& name) {
    return tmp.file("home/.local/share/Lumo/" + name);
}

class LumoDragEndToEnd : public LumoEndToEnd {
protected:
    void TearDown() override {
        stopProgram(_dragSource);
        LumoEndToEnd::TearDown();
    }
    void startOnGroup(int group) {
        writePreferences({{"groupToShowWhenWindowOpens", static_cast<std::int64_t>(group)},
                          {"showWelcomeWindow", false}});
        startLumo();
        ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
        waitFor(panelIsOpaque, 5);
        ASSERT_TRUE(waitFor([] { return panelHasTheFocus(); }, 10));
    }
    std::string entry(const std::string& id) const { return _tmp.file("system/applications/" + id + ".desktop"); }
    pid_t _dragSource = 0;
};

TEST_F(LumoDragEndToEnd, IconsFromTotalIntoFavouritesAndANewBunchThenFilesFromAnotherProgram) {
    _tmp.write("home/.local/share/Lumo/UserApplications.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><array><string>" + entry("alpha-calculator") +
                   "</string><string>" + entry("mail-reader") + "</string></array></array></plist>");
    startOnGroup(5);  // Total: Alpha, Mail / Violet, Zebra
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);

    // Zebra Paint, bottom right, rests on the group bar's F button until the favourites show,
    // then goes to the strip right of their bunch: a new bunch.
    const int fromX = panel->cellX(1), fromY = panel->cellY(0);
    pressAt(fromX, fromY);
    glideTo(fromX, fromY, panel->x + 123, panel->y + 20);
    runCommand({"xdotool", "sleep", "1.2"});
    std::optional<WindowPlace> favourites = panelPlace();
    ASSERT_TRUE(favourites);
    const int stripX = favourites->x + favourites->width - 14 - 6;
    glideTo(panel->x + 123, panel->y + 20, stripX, favourites->cellY(0));
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-icon-drag.png"});
    release();
    const std::string file = catalogFile(_tmp, "UserApplications.plist");
    EXPECT_TRUE(waitFor([&] { return readFile(file).find("zebra-paint") != std::string::npos; }, 5))
        << readFile(file) << log();
    const std::string written = readFile(file);
    EXPECT_LT(written.find("mail-reader"), written.find("zebra-paint"));
    EXPECT_GT(written.find("zebra-paint"), written.rfind("<array>")) << "not a bunch of its own:\n" << written;

    // Moved aside, the panel stays up while another program drags files onto it.
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5));
    dragWithTheMouse(panel->x + 5, panel->y + panel->height - 5, panel->x + 205, panel->y + panel->height + 95);
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()) && panel->x > 600; }, 5)) << "the panel did not move";
    const std::string document = _tmp.write("docs/-rf 'q' \"d\"; $(touch pwned) a b.txt", "hello\n");
    _dragSource = startProgram({kDragSource, document}, _tmp.file("drag-source.log"));
    ASSERT_TRUE(waitFor([] { return windowPlace("Lumo Drag Source").has_value(); }, 10));
    const WindowPlace source = *windowPlace("Lumo Drag Source");
    // The other program in front, as when the user works in it.
    runCommand({"xdotool", "search", "--name", "^Lumo Drag Source$", "windowactivate", "--sync"});
    EXPECT_TRUE(waitFor([] { return !panelHasTheFocus(); }, 5)) << "the other program did not take the focus";

    // The favourites: Alpha above Mail, Zebra beside them. Alpha Calculator opens no text.
    dragWithTheMouse(source.x + 60, source.y + 60, panel->cellX(0), panel->cellY(1));
    EXPECT_FALSE(waitFor([&] { return !readFile(_marker).empty(); }, 2)) << readFile(_marker);
    // Mail Reader prefers text: it receives the path exactly as it is.
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5)) << "the panel went away";
    bool frontDuringTheDrag = false;
    dragWithTheMouse(source.x + 60, source.y + 60, panel->cellX(0), panel->cellY(0), [&] {
        frontDuringTheDrag = waitFor(panelHasTheFocus, 2);  // Lumo came forward when the drag entered
        runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-file-drag.png"});
    });
    EXPECT_TRUE(frontDuringTheDrag);
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "mail-reader|" + document + "\n"; }, 10))
        << "launched: '" << readFile(_marker) << "'\n" << log() << readFile(_tmp.file("drag-source.log"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(_tmp.file("docs/pwned")));
}

TEST_F(LumoDragEndToEnd, ExcludeFromTheMenuThenIncludeFromTheExcludedGroup) {
    startOnGroup(1);  // Included: Alpha, Mail / Violet, Zebra
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);
    const std::string excluded = catalogFile(_tmp, "ExcludedApplications.plist");
    chooseFirstMenuEntryAt(panel->cellX(0), panel->cellY(1));  // "Exclude" for Alpha Calculator
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") != std::string::npos; }, 5))
        << readFile(excluded) << log();

    // The group bar's E button (its buttons read T, I, E, F, R).
    pointerTo(panel->x + 97, panel->y + 20);
    runCommand({"xdotool", "click", "1", "sleep", "0.6"});
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5));
    pointerTo(panel->cellX(0), panel->cellY(0), 0.3);
    runCommand({"xdotool", "click", "3", "sleep", "0.6"});
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-menu.png"});
    pointerTo(panel->cellX(0) + 30, panel->cellY(0) + 10, 0.2);
    runCommand({"xdotool", "click", "1", "sleep", "0.5"});  // "Include"
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") == std::string::npos; }, 5))
        << readFile(excluded) << log();
    EXPECT_TRUE(panelIsMapped());
}

}  // namespace
}  // namespace lumo
