#pragma once
// Maps and unmaps a top-level window on the X server directly, behind Qt's back.
// Qt repaints the whole window whenever it is shown again; a window that Qt still
// takes for shown keeps its painted backing store, so mapping it again only puts
// the same pixels back on screen. Only for windows that bypass the window manager:
// their map and unmap take effect at once, with no manager in between.

#include <QWidget>

namespace lumo {

class NativeWindowMapping {
public:
    // False where the windows are not X11 windows (another platform plugin).
    static bool available();
    static void map(QWidget& window);
    static void unmap(QWidget& window);
};

}  // namespace lumo
