/*
 * Works out where a window goes so that the panel does not hide it. placeBesidePanel moves a
 * dialog directly, trying above and then below. The other two functions only compute:
 * roomBesidePanel gives the space a resizable window should fit itself into, and besidePanel then
 * gives the top-left corner for the size that results. Both try right, left, below and above in
 * that order and keep the same gap, so the two lists of sides must change together.
 */
#include "ui/qt/BesidePanel.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace lumo {

void placeBesidePanel(QWidget& window, const QWidget* panel) {
    if (!panel || !panel->isVisible()) return;
    const QRect frame = panel->frameGeometry();
    const QScreen* screen = panel->screen();
    // With no screen the room is the panel's own frame, so neither test below can pass and the
    // window stays where it is.
    const QRect room = screen ? screen->availableGeometry() : frame;
    constexpr int kGap = 12, kTitleBar = 30;  // the window manager's frame comes on top
    const QSize size = window.sizeHint();
    const int x = std::clamp(frame.center().x() - size.width() / 2, room.left(),
                             std::max(room.left(), room.right() - size.width()));
    // move() places the frame, title bar included.
    const int above = frame.top() - kGap - kTitleBar - size.height();
    const int below = frame.bottom() + kGap;
    if (above >= room.top()) window.move(x, above);
    else if (below + kTitleBar + size.height() <= room.bottom()) window.move(x, below);
}

namespace {
constexpr int kGapToPanel = 12;

QRect clampedInto(QRect window, const QRect& area) {
    // QRect::right() is the last column inside, hence the + 1: in an area 0 to 1919 a window 400
    // wide may start at 1520 at most. For a window wider than the area, std::max keeps the upper
    // bound from falling below the lower one, which std::clamp requires, and the window starts at
    // the left edge.
    window.moveLeft(std::clamp(window.left(), area.left(), std::max(area.left(), area.right() + 1 - window.width())));
    window.moveTop(std::clamp(window.top(), area.top(), std::max(area.top(), area.bottom() + 1 - window.height())));
    return window;
}

int overlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : both.width() * both.height();
}
}  // namespace

QPoint besidePanel(const QRect& panel, QSize size, const QRect& area) {
    constexpr int kGap = kGapToPanel;
    const QPoint centred(panel.left() + (panel.width() - size.width()) / 2,
                         panel.top() + (panel.height() - size.height()) / 2);
    // In the order of preference; each is kept inside the area, which may push it over the panel.
    const QRect sides[] = {
        clampedInto(QRect(QPoint(panel.right() + 1 + kGap, centred.y()), size), area),
        clampedInto(QRect(QPoint(panel.left() - kGap - size.width(), centred.y()), size), area),
        clampedInto(QRect(QPoint(centred.x(), panel.bottom() + 1 + kGap), size), area),
        clampedInto(QRect(QPoint(centred.x(), panel.top() - kGap - size.height()), size), area),
    };
    // The strict comparison keeps the earlier side on a tie, so the first side with no overlap
    // wins.
    const QRect* best = &sides[0];
    for (const QRect& side : sides)
        if (overlapArea(side, panel) < overlapArea(*best, panel)) best = &side;
    return best->topLeft();
}

QRect roomBesidePanel(const QRect& panel, QSize size, QSize smallest, const QRect& area) {
    // The free part of the area on each side, in besidePanel's order of preference.
    const QRect sides[] = {
        QRect(QPoint(panel.right() + 1 + kGapToPanel, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(panel.left() - 1 - kGapToPanel, area.bottom())),
        QRect(QPoint(area.left(), panel.bottom() + 1 + kGapToPanel), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), panel.top() - 1 - kGapToPanel)),
    };
    QRect room;
    double kept = 0;
    for (const QRect& side : sides) {
        const QRect free = side.intersected(area);
        // One side with enough room settles it, whatever the sides before it offered: the window
        // keeps its size and besidePanel finds that side again.
        if (free.width() >= size.width() && free.height() >= size.height()) return area;
        // An empty size is skipped here because the next line divides by its width and height.
        if (free.width() < smallest.width() || free.height() < smallest.height() || size.isEmpty()) continue;
        // The tighter direction decides: a window of 1000 by 800 in a free part of 700 by 600 gets
        // min(0.7, 0.75) = 0.7.
        const double scale = std::min(double(free.width()) / size.width(), double(free.height()) / size.height());
        if (scale > kept) {
            kept = scale;
            room = free;
        }
    }
    return room;
}

}  // namespace lumo
