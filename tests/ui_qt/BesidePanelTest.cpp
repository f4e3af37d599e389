// Where the welcome window goes beside the panel: the side with room, else where it
// covers the least of the panel, and never outside the screen's available area.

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

}  // namespace
}  // namespace lumo
