// Where the welcome window goes beside the panel: the side with room, else where it
// covers the least of the panel, and never outside the screen's available area; and
// the room it shrinks into when it is too large for every side.

#include "ui/qt/BesidePanel.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(BesidePanel, TheSideWithRoomElseTheLeastCoveredAlwaysInsideTheArea) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QRect panel;
        QSize window;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"room on the right: beside it, level with its middle", QRect(478, 293, 324, 214), QSize(300, 400), screen,
         QPoint(478 + 324 + 12, 400 - 200)},
        {"panel at the right edge: on its left", QRect(900, 300, 360, 200), QSize(300, 400), screen,
         QPoint(900 - 12 - 300, 200)},
        {"a wide panel: below it", QRect(20, 40, 1240, 300), QSize(640, 400), screen, QPoint(320, 352)},
        {"a wide panel low on the screen: above it", QRect(20, 460, 1240, 300), QSize(640, 400), screen,
         QPoint(320, 460 - 12 - 400)},
        {"no side has room: over the least of the panel, inside the area", QRect(0, 0, 400, 300),
         QSize(300, 400), QRect(0, 0, 640, 480), QPoint(340, 0)},
        {"an area that does not start at the origin (a top bar)", QRect(478, 293, 324, 214), QSize(300, 760),
         QRect(0, 24, 1280, 776), QPoint(814, 24)},
    };
    for (const Case& c : cases) {
        const QPoint at = besidePanel(c.panel, c.window, c.area);
        EXPECT_EQ(at, c.expected) << c.what;
        EXPECT_TRUE(c.area.contains(QRect(at, c.window))) << c.what << ": outside the available area";
    }
}

// The welcome window (642 x 522) beside a panel centred on a 1280 x 800 screen: no side
// holds it whole, so it is shown smaller in the room on one side rather than over the panel.
TEST(BesidePanel, TheRoomToFitInBesideThePanelWhenTheWindowIsTooLargeForEverySide) {
    const QRect screen(0, 0, 1280, 800);
    const QSize welcome(642, 522), smallest(320, 304);
    struct Case {
        const char* what;
        QRect panel;
        QRect area;
        QRect expected;
    } cases[] = {
        {"room at its size on the right: the whole area", QRect(20, 20, 120, 100), screen, screen},
        {"a small centred panel: the right side, the larger", QRect(478, 293, 324, 214), screen,
         QRect(814, 0, 466, 800)},
        {"a wide centred panel: the right side still", QRect(359, 225, 562, 350), screen, QRect(933, 0, 347, 800)},
        {"a panel nearer the right edge: its left", QRect(600, 200, 600, 300), screen, QRect(0, 0, 588, 800)},
        {"a panel across the screen, high: below it", QRect(10, 100, 1260, 300), screen, QRect(0, 412, 1280, 388)},
        {"an area under a top bar", QRect(478, 305, 324, 214), QRect(0, 24, 1280, 776), QRect(814, 24, 466, 776)},
        {"room for not even the smallest window: none", QRect(100, 80, 440, 320), QRect(0, 0, 640, 480), QRect()},
    };
    for (const Case& c : cases) {
        const QRect room = roomBesidePanel(c.panel, welcome, smallest, c.area);
        EXPECT_EQ(room, c.expected) << c.what;
        if (room.isEmpty() || room == c.area) continue;
        EXPECT_FALSE(room.intersects(c.panel)) << c.what << ": the room is over the panel";
        // What fits in that room goes beside the panel, off it.
        const QSize fitted = welcome.scaled(room.size(), Qt::KeepAspectRatio);
        EXPECT_FALSE(QRect(besidePanel(c.panel, fitted, c.area), fitted).intersects(c.panel)) << c.what;
    }
}

}  // namespace
}  // namespace lumo
