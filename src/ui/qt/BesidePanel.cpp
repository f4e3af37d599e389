#include "ui/qt/BesidePanel.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace lumo {

void placeBesidePanel(QWidget& window, const QWidget* panel) {
    if (!panel || !panel->isVisible()) return;
    const QRect frame = panel->frameGeometry();
    const QScreen* screen = panel->screen();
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

}  // namespace lumo
