// Drags and the contextual menu on the real lumo: an icon from Total into a new
// bunch of favourites through the group bar's spring-loading, files from another
// X client onto the application that opens them, files opened with `lumo FILE`
// offered to the applications that take their type, Exclude and Include.

#include <cstdio>
#include <functional>
#include <optional>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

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
    // A group of few icons makes a panel wider than its grid, the grid in the middle: the
    // centre of the cell in `column` of a grid `columns` wide (one bunch), from the panel's centre.
    int cellX(int column, int columns) const { return x + width / 2 + 34 * (2 * column - (columns - 1)); }
    int gridRight(int columns) const { return x + width / 2 + (24 + 68 * columns) / 2; }
    int cellY(int rowFromBottom) const { return bottom() - 60 - 68 * rowFromBottom; }
};

// Where a window of that exact name is on screen; nullopt while it is not mapped.
std::optional<WindowPlace> windowPlace(const std::string& name) {
    const std::optional<Geometry> g = windowGeometryNamed(name);
    if (!g) return std::nullopt;
    return WindowPlace{g->x, g->y, g->width, g->height};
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
    const int fromX = panel->cellX(1, 2), fromY = panel->cellY(0);
    pressAt(fromX, fromY);
    glideTo(fromX, fromY, panel->x + 123, panel->y + 20);
    runCommand({"xdotool", "sleep", "1.2"});
    std::optional<WindowPlace> favourites = panelPlace();
    ASSERT_TRUE(favourites);
    const int stripX = favourites->gridRight(1) - 6;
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

// The Total group's four fixture applications and their cells: Alpha, Mail / Violet, Zebra.
struct FixtureCell {
    const char* id;
    int column, rowFromBottom;
};
const FixtureCell kTotalCells[] = {
    {"alpha-calculator", 0, 1}, {"mail-reader", 1, 1}, {"violet-notes", 0, 0}, {"zebra-paint", 1, 0}};

// The icon square in the middle of a cell, as a part of the screen.
Geometry iconSquare(const WindowPlace& panel, const FixtureCell& cell) {
    return {panel.cellX(cell.column) - 24, panel.cellY(cell.rowFromBottom) - 24, 48, 48};
}

// The applications whose icons look as in `plain` (the panel with nothing offered), joined by
// spaces; an icon that changed is left out when it changed wholly (faded away), and named with
// a "?" when it changed only in part.
std::string iconsAsInPlain(const std::string& plain, const std::string& shot, const WindowPlace& panel) {
    std::string ids;
    for (const FixtureCell& cell : kTotalCells) {
        const double changed = changedShare(plain, shot, iconSquare(panel, cell));
        if (changed > 0.05 && changed < 0.5) ids += std::string(ids.empty() ? "" : " ") + "?" + cell.id;
        else if (changed <= 0.05) ids += std::string(ids.empty() ? "" : " ") + cell.id;
    }
    return ids;
}

TEST_F(LumoDragEndToEnd, FilesOpenedWithLumoAreOfferedToTheApplicationsThatTakeTheirType) {
    // Mail Reader takes text, Violet Notes pictures, the other two neither.
    writeApplication(_tmp, "violet-notes", "Violet Notes", "purple-pink", _marker, "image/png;");
    runCommand({"update-desktop-database", _tmp.file("system/applications")});
    const std::string text = _tmp.write("docs/shopping list.txt", "milk\n");
    const std::string picture = _tmp.write("docs/holiday.png", "");
    runCommand({"convert", "-size", "8x8", "xc:orange", picture});
    writePreferences({{"groupToShowWhenWindowOpens", std::int64_t(5)}, {"showWelcomeWindow", false}});
    runCommand({"xdotool", "mousemove", "5", "795"});  // off the panel: no icon under the pointer

    // The first start is given the text file.
    _lumo = startProgram({kLumo, text}, _tmp.file("lumo.log"));
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << log();
    ASSERT_TRUE(waitFor(panelHasTheFocus, 10)) << log();
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);
    auto shoot = [](const std::string& file) { runCommand({"import", "-window", "root", file}); };
    runCommand({"xdotool", "sleep", "0.5"});
    shoot(std::string(LUMO_BINARY_DIR) + "/lumo-opened-at-start.png");
    // Mail Reader opens it: a click hands it the file and the panel goes.
    const FixtureCell& mail = kTotalCells[1];
    pointerTo(panel->cellX(mail.column), panel->cellY(mail.rowFromBottom), 0.3);
    runCommand({"xdotool", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return readFile(_marker) == "mail-reader|" + text + "\n"; }, 10))
        << "launched: '" << readFile(_marker) << "'\n" << log();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));

    // Started again with nothing to open, the panel shows every icon as it is.
    runCommand({"xdotool", "mousemove", "5", "795"});
    EXPECT_EQ(runCommand({kLumo}).exitCode, 0);
    ASSERT_TRUE(waitFor(panelIsMapped, 10)) << log();
    const std::string plain = _tmp.file("plain.png"), shot = _tmp.file("shot.png");
    // Settled: two shots half a second apart show the panel alike.
    ASSERT_TRUE(waitFor([&] {
        shoot(shot);
        runCommand({"xdotool", "sleep", "0.5"});
        shoot(plain);
        return changedShare(shot, plain, {panel->x, panel->y, panel->width, panel->height}) == 0;
    }, 15)) << "the panel never settled";
    std::optional<WindowPlace> again = panelPlace();
    ASSERT_TRUE(again && again->x == panel->x && again->y == panel->y) << "the panel is not where it was";

    // The running Lumo is handed the picture: only Violet Notes stays as it is.
    CommandResult handed = runCommand({kLumo, picture});
    EXPECT_EQ(handed.exitCode, 0) << handed.output;
    EXPECT_TRUE(waitFor([&] {
        shoot(shot);
        return iconsAsInPlain(plain, shot, *panel) == "violet-notes";
    }, 10)) << "drawn as in the plain panel: '" << iconsAsInPlain(plain, shot, *panel) << "'\n" << log();
    runCommand({"cp", shot, std::string(LUMO_BINARY_DIR) + "/lumo-opened-file.png"});

    // Escape lets the picture go and leaves the panel up; the next Escape closes it.
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([&] {
        shoot(shot);
        return iconsAsInPlain(plain, shot, *panel) == "alpha-calculator mail-reader violet-notes zebra-paint";
    }, 10)) << "after Escape: '" << iconsAsInPlain(plain, shot, *panel) << "'";
    EXPECT_TRUE(panelIsMapped());
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
}

TEST_F(LumoDragEndToEnd, ExcludeFromTheMenuThenIncludeFromTheExcludedGroup) {
    startOnGroup(1);  // Included: Alpha, Mail / Violet, Zebra
    std::optional<WindowPlace> panel = panelPlace();
    ASSERT_TRUE(panel);
    const std::string excluded = catalogFile(_tmp, "ExcludedApplications.plist");
    chooseFirstMenuEntryAt(panel->cellX(0, 2), panel->cellY(1));  // "Exclude" for Alpha Calculator
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") != std::string::npos; }, 5))
        << readFile(excluded) << log();

    // The group bar's E button (its buttons read T, I, E, F, R).
    pointerTo(panel->x + 97, panel->y + 20);
    runCommand({"xdotool", "click", "1", "sleep", "0.6"});
    ASSERT_TRUE(waitFor([&] { return (panel = panelPlace()).has_value(); }, 5));
    // Excluded holds Alpha Calculator alone.
    pointerTo(panel->cellX(0, 1), panel->cellY(0), 0.3);
    runCommand({"xdotool", "click", "3", "sleep", "0.6"});
    runCommand({"import", "-window", "root", std::string(LUMO_BINARY_DIR) + "/lumo-menu.png"});
    pointerTo(panel->cellX(0, 1) + 30, panel->cellY(0) + 10, 0.2);
    runCommand({"xdotool", "click", "1", "sleep", "0.5"});  // "Include"
    EXPECT_TRUE(waitFor([&] { return readFile(excluded).find("alpha-calculator") == std::string::npos; }, 5))
        << readFile(excluded) << log();
    EXPECT_TRUE(panelIsMapped());
}

}  // namespace
}  // namespace lumo
