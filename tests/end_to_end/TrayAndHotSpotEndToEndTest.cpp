// Drives the real lumo program with a tray (trayer) and a hot spot: the item
// docks, toggles the panel on a click and opens its menu on a held press; the
// pointer resting in the corner opens the panel, and clicks there reach the
// window beneath.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <optional>
#include <sstream>
#include <thread>

#include "end_to_end/LumoFixture.h"
#include "end_to_end/PanelOnScreen.h"

namespace lumo {
namespace {

using namespace lumo::testing;

struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window of that exact name is on the screen; none when there is none.
std::optional<WindowPlace> placeOfWindow(const std::string& name) {
    CommandResult r = runCommand({"xwininfo", "-name", name});
    if (r.exitCode != 0) return std::nullopt;
    WindowPlace place;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* label, int& into) {
            auto at = line.find(label);
            if (at != std::string::npos) into = std::atoi(line.c_str() + at + std::strlen(label));
        };
        value("Absolute upper-left X:", place.x);
        value("Absolute upper-left Y:", place.y);
        value("Width:", place.width);
        value("Height:", place.height);
    }
    return place;
}

// Docked: inside the tray's strip along the top of the screen, at its full size.
bool itemIsDocked() {
    auto item = placeOfWindow("Lumo Status Item");
    return item && item->width >= 20 && item->height >= 20 && item->x > 1000 && item->y < 30 &&
           runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Status Item$"}).exitCode == 0;
}

bool itemMenuIsOpen() {
    return runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Status Item Menu$"}).exitCode == 0;
}

// A window of the test's own under the screen's bottom-left corner that records the
// clicks it gets, as any program's window there would.
class ClickWitness {
public:
    ClickWitness(int x, int y, int size) : _c(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_c)).data;
        _window = xcb_generate_id(_c);
        const std::uint32_t values[] = {screen->white_pixel, 1, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(_c, XCB_COPY_FROM_PARENT, _window, screen->root, x, y, size, size, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(_c, _window);
        std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr));
    }
    ~ClickWitness() { xcb_disconnect(_c); }
    int clicks() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(_c)) {
            if ((event->response_type & ~0x80) == XCB_BUTTON_PRESS) ++_clicks;
            std::free(event);
        }
        return _clicks;
    }

private:
    xcb_connection_t* _c;
    xcb_window_t _window = XCB_NONE;
    int _clicks = 0;
};

class LumoTrayEndToEnd : public LumoEndToEnd {
protected:
    void TearDown() override {
        stopProgram(_trayer);
        LumoEndToEnd::TearDown();
    }
    void startTrayer() {
        if (testing::xvfb_detail::findProgram("trayer").empty()) GTEST_SKIP() << "trayer is needed";
        _trayer = startProgram({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                                "24", "--SetDockType", "true", "--transparent", "false"});
        ASSERT_TRUE(waitFor([] { return runCommand({"xdotool", "search", "--class", "trayer"}).exitCode == 0; }, 15));
    }
    void clickItem() {
        auto item = placeOfWindow("Lumo Status Item");
        ASSERT_TRUE(item);
        runCommand({"xdotool", "mousemove", std::to_string(item->x + item->width / 2),
                    std::to_string(item->y + item->height / 2), "click", "1"});
    }

    pid_t _trayer = 0;
};

TEST_F(LumoTrayEndToEnd, TheItemDocksTogglesHoldsForItsMenuAndDocksAgainInANewTray) {
    startTrayer();
    startLumo();
    ASSERT_TRUE(waitFor(itemIsDocked, 20)) << "the item never docked into the tray\n" << log();
    ASSERT_TRUE(waitFor(panelIsMapped, 20)) << "the panel never appeared\n" << log();

    // A quick click toggles the panel, each time.
    clickItem();
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 10)) << "a click on the item left the panel up";
    clickItem();
    EXPECT_TRUE(waitFor(panelIsMapped, 10)) << "a second click did not bring the panel back";

    // A press held 0.6 s opens the menu and toggles nothing. (The panel's fade holds
    // Lumo's main loop; a press during it would be seen late.)
    waitFor(panelIsOpaque, 5);
    runCommand({"xdotool", "mousedown", "1", "sleep", "0.6", "mouseup", "1"});
    EXPECT_TRUE(waitFor(itemMenuIsOpen, 5)) << "the held press opened no menu";
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-tray-menu.png";
    runCommand({"import", "-window", "root", shot});
    EXPECT_TRUE(panelIsMapped()) << "the held press toggled the panel";
    runCommand({"xdotool", "key", "Escape"});
    EXPECT_TRUE(waitFor([] { return !itemMenuIsOpen(); }, 5));

    // The tray goes away and another one starts: the item docks into it.
    stopProgram(_trayer);
    EXPECT_TRUE(waitFor([] { return !itemIsDocked(); }, 10)) << "the item stayed up with no tray";
    startTrayer();
    EXPECT_TRUE(waitFor(itemIsDocked, 20)) << "the item did not dock into the new tray\n" << log();
    EXPECT_EQ(log().find("Status Item\": BadWindow"), std::string::npos);
    // Shown before it is mapped, at each docking: Qt sets no window state on a mapped window.
    EXPECT_EQ(log().find("called on mapped window"), std::string::npos) << log();
}

// The dark pixels (the icon) of the item as the screen shows it: their bounding box
// within the item's window, in the window's own pixels.
std::optional<WindowPlace> iconInItem(const std::string& shot, const WindowPlace& item) {
    std::ostringstream crop;
    crop << item.width << "x" << item.height << "+" << item.x << "+" << item.y;
    CommandResult r = runCommand({"convert", shot, "-crop", crop.str(), "+repage", "-colorspace", "gray", "-threshold",
                                  "25%", "-negate", "-format", "%@", "info:"});
    WindowPlace box;
    if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "%dx%d+%d+%d", &box.width, &box.height, &box.x, &box.y) != 4 ||
        box.width < 4 || box.height < 4)
        return std::nullopt;
    return box;
}

// The tray hands out slots in its own pixels, whatever Qt's scale: the icon fits the
// slot whole (the 3 x 3 grid stays square) and sits in its middle.
TEST_F(LumoTrayEndToEnd, TheIconIsWholeAndCentredInTheSlotAtEveryScale) {
    startTrayer();
    for (const char* scale : {"1", "1.5", "2"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
        ScopedEnv scaled("QT_SCALE_FACTOR", scale);
        startLumo();
        ASSERT_TRUE(waitFor(itemIsDocked, 20)) << "the item never docked\n" << log();
        const std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-tray-scale-" + scale + ".png";
        WindowPlace item;
        std::optional<WindowPlace> icon;
        ASSERT_TRUE(waitFor(
            [&] {
                item = placeOfWindow("Lumo Status Item").value_or(WindowPlace{});
                icon = iconInItem(screenshot(shot), item);
                return icon.has_value();
            },
            10))
            << "no icon drawn in the item";
        EXPECT_EQ(item.height, 22) << "the slot is not the height the item asks for";
        EXPECT_EQ(icon->width, icon->height) << "the icon is cut";
        EXPECT_GE(icon->x, 1);
        EXPECT_GE(icon->y, 1);
        EXPECT_LE(std::abs(icon->x * 2 + icon->width - item.width), 1) << "not centred across";
        EXPECT_LE(std::abs(icon->y * 2 + icon->height - item.height), 1) << "not centred down";
        stopProgram(_lumo);
        _lumo = 0;
        ASSERT_TRUE(waitFor([] { return !placeOfWindow("Lumo Status Item"); }, 10));
    }
}

TEST_F(LumoEndToEnd, TheHotSpotOpensAfterARestPassesThroughClicksAndIgnoresAPassingPointer) {
    // The bottom-left corner: (0, 796, 4, 4) in X's pixels on this 1280 x 800 screen.
    // No tray of any kind (a notifier host on the developer's own session bus included).
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + _tmp.file("no-bus"));
    writePreferences({{"cursorHotSpotLocation", Value(3)}, {"highlightHotSpots", Value(true)},
                      {"showWindowAtLaunch", Value(false)}, {"showWelcomeWindow", Value(false)}});
    startLumo();
    // With no tray, Lumo says so just before it makes the hot spot.
    ASSERT_TRUE(waitFor([&] { return log().find("no system tray found") != std::string::npos; }, 20)) << log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_FALSE(panelIsMapped());
    const std::vector<std::string> intoTheCorner = {"xdotool", "mousemove", "10", "790", "mousemove_relative", "--",
                                                    "-20", "20"};
    auto moveAndRest = [&](const std::string& seconds) {
        std::vector<std::string> command = intoTheCorner;
        for (const char* word : {"sleep", "", "mousemove", "640", "400"}) command.push_back(word);
        command[command.size() - 4] = seconds;
        runCommand(command);
    };

    // Passing through in 0.2 s does nothing.
    moveAndRest("0.2");
    EXPECT_FALSE(waitFor(panelIsMapped, 1.5)) << "a pointer passing through opened the panel";

    // Resting 0.4 s opens the panel, once: it stays up while the pointer stays.
    moveAndRest("0.45");
    EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "resting in the corner did not open the panel\n" << log();
    waitFor(panelIsOpaque, 5);  // the fade holds Lumo's loop: a pointer out and in meanwhile goes unseen
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    runCommand(intoTheCorner);
    EXPECT_TRUE(waitFor([] { return !panelIsMapped(); }, 5)) << "entering with the panel up did not hide it";
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(panelIsMapped()) << "the spot toggled again without the pointer leaving";

    // A click in the corner reaches the window beneath the spot, painted red or not.
    runCommand({"xdotool", "mousemove", "640", "400"});
    ClickWitness beneath(0, 760, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Lumo sees the pointer leave
    runCommand(intoTheCorner);
    EXPECT_TRUE(waitFor([] { return placeOfWindow("Lumo Hot Spot").has_value() &&
                                    runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Lumo Hot Spot$"})
                                            .exitCode == 0; }, 5))
        << "the highlight did not show";
    // The red spot lies over the corner of the window beneath, which still gets the click.
    std::string shot = std::string(LUMO_BINARY_DIR) + "/lumo-hot-spot.png";
    CommandResult corner;
    EXPECT_TRUE(waitFor([&] {  // the compositor shows a new window a moment after it is mapped
        runCommand({"import", "-window", "root", shot});
        corner = runCommand({"convert", shot, "-format", "%[pixel:p{1,798}]", "info:"});
        return corner.output.find("red") != std::string::npos || corner.output.find("255,0,0") != std::string::npos;
    }, 5)) << "the corner shows " << corner.output;
    runCommand({"xdotool", "click", "1"});
    EXPECT_TRUE(waitFor([&] { return beneath.clicks() == 1; }, 5)) << "the spot took the click";
}

TEST_F(LumoEndToEnd, TheHotSpotFollowsAResizedScreen) {
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + _tmp.file("no-bus"));
    writePreferences({{"cursorHotSpotLocation", Value(7)}, {"showWindowAtLaunch", Value(false)},
                      {"showWelcomeWindow", Value(false)}});
    startLumo();
    ASSERT_TRUE(waitFor([&] { return log().find("no system tray found") != std::string::npos; }, 20)) << log();
    // The screen shrinks from 1280 x 800 to 1024 x 768: the top-right corner moves in.
    runCommand({"xrandr", "--newmode", "1024x768", "0", "1024", "0", "0", "0", "768", "0", "0", "0"});
    runCommand({"xrandr", "--addmode", "screen", "1024x768"});
    ASSERT_EQ(runCommand({"xrandr", "-s", "1024x768"}).exitCode, 0);
    ASSERT_TRUE(waitFor([] { return runCommand({"xrandr"}).output.find("current 1024 x 768") != std::string::npos; }, 5));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // Lumo hears of the new screen
    runCommand({"xdotool", "mousemove", "1015", "10", "mousemove_relative", "--", "20", "-20"});
    EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "the spot stayed at the old corner\n" << log();
}

// Another program's window that drags a file when the pointer moves with the button held.
const std::string kDragSource = std::string(LUMO_BINARY_DIR) + "/lumo-test-drag-source";

// Presses at (x, y), glides to (toX, toY) in steps, and, when asked, pushes on past it
// by (pushX, pushY) as a hand would against the screen's edge; the button stays down.
void startDragAndGlide(int x, int y, int toX, int toY, int pushX = 0, int pushY = 0) {
    std::vector<std::string> command = {"xdotool", "mousemove", std::to_string(x), std::to_string(y),
                                        "mousedown", "1", "sleep", "0.2"};
    for (int step = 1; step <= 6; ++step) {
        for (const std::string& word : {std::string("mousemove"), std::to_string(x + (toX - x) * step / 6),
                                        std::to_string(y + (toY - y) * step / 6), std::string("sleep"),
                                        std::string("0.05")})
            command.push_back(word);
    }
    if (pushX || pushY)
        for (const std::string& word : {std::string("mousemove_relative"), std::string("--"), std::to_string(pushX),
                                        std::to_string(pushY)})
            command.push_back(word);
    runCommand(command);
}

TEST_F(LumoTrayEndToEnd, AFileDraggedOntoTheItemOrIntoTheSpotOpensThePanel) {
    if (!std::filesystem::exists(kDragSource)) GTEST_SKIP() << "the drag source is not built";
    writePreferences({{"cursorHotSpotLocation", Value(3)}, {"showWindowAtLaunch", Value(false)},
                      {"showWelcomeWindow", Value(false)}});
    startTrayer();
    startLumo();
    ASSERT_TRUE(waitFor(itemIsDocked, 20)) << log();
    const std::string document = _tmp.write("docs/note.txt", "hello\n");
    pid_t source = startProgram({kDragSource, document}, _tmp.file("drag-source.log"));
    ASSERT_TRUE(waitFor([] { return placeOfWindow("Lumo Drag Source").has_value(); }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const WindowPlace from = *placeOfWindow("Lumo Drag Source");
    const WindowPlace item = *placeOfWindow("Lumo Status Item");
    ASSERT_FALSE(panelIsMapped());

    startDragAndGlide(from.x + 60, from.y + 60, item.x + item.width / 2, item.y + item.height / 2);
    EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "a file held over the item did not open the panel\n" << log();
    runCommand({"xdotool", "mouseup", "1", "sleep", "0.3"});
    ASSERT_TRUE(waitFor([&] { return readFile(_tmp.file("drag-source.log")).find("drag ended") != std::string::npos; }, 10));
    EXPECT_TRUE(panelIsMapped()) << "the drag closed the panel again";
    waitFor(panelIsOpaque, 5);  // the fade holds Lumo's loop

    ASSERT_EQ(runCommand({kLumo, "--toggle"}).exitCode, 0);
    ASSERT_TRUE(waitFor([] { return !panelIsMapped(); }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Into the bottom-left corner (0, 796) of this 1280 x 800 screen, pushing on, and resting.
    startDragAndGlide(from.x + 60, from.y + 60, 10, 790, -20, 20);
    EXPECT_TRUE(waitFor(panelIsMapped, 5)) << "a file dragged into the hot spot did not open the panel\n" << log();
    runCommand({"xdotool", "mouseup", "1", "sleep", "0.3"});
    stopProgram(source);
}

}  // namespace
}  // namespace lumo
