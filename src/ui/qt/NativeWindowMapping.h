#pragma once
// Maps and unmaps a top-level window on the X server directly, behind Qt's back.
// Qt repaints the whole window whenever it is shown again; a window that Qt still
// takes for shown keeps its painted backing store, so mapping it again only puts
// the same pixels back on screen. Only for windows that bypass the window manager:
// their map and unmap take effect at once, with no manager in between. No window
// manager gives such a window the keyboard focus either: it takes it itself.

#include <QWidget>

#include <cstdint>

namespace lumo {

class NativeWindowMapping {
public:
    // False where the windows are not X11 windows (another platform plugin).
    static bool available();
    static void map(QWidget& window);
    static void unmap(QWidget& window);
    // Gives `window` the keyboard focus as of X server time `time`: the time of the user's
    // event that asks for it, or kNow where the focus comes back after one of Lumo's own
    // windows closed (the window manager has moved the focus since, with a later time than
    // any event Lumo saw, and an older stamp would be ignored).
    static constexpr std::uint32_t kNow = 0;  // X's CurrentTime
    static void focus(QWidget& window, std::uint32_t time);
};

}  // namespace lumo
