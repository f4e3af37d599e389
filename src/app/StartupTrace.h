#pragma once
// Time stamps of the moments the start-up benchmark measures, written to the
// file named by $LUMO_STARTUP_TRACE as "<event> <seconds on CLOCK_MONOTONIC>"
// lines. Without that variable nothing is written.

#include "support/Geometry.h"
#include "support/RunLoop.h"

namespace lumo {

class LMIconView;

class StartupTrace {
public:
    StartupTrace();
    bool enabled() const { return _path != nullptr; }
    // After every paint of the grid: the first paint of each showing of the panel, the
    // first paint in which every application on screen has its icon ("visible-icons-painted")
    // and the first in which every application of the group has ("icons-painted").
    void gridPainted(const LMIconView& view);
    // After the panel's window has been put on screen; a panel shown again with its
    // pixels intact is not painted, only presented.
    void panelPresented();
    void panelHidden();
    // An icon arrived. A group larger than the screen paints none of the icons that arrive
    // off screen, so once the icons on screen are painted, a check shortly after the last
    // arrival writes "icons-painted" when every icon of the group is in.
    void iconArrived(const LMIconView& view, bool panelVisible);

private:
    void write(const char* event) const;
    void firstFrameOfShowing();
    // Whether every cell of the grid meeting `part` shows a loaded icon.
    static bool iconsLoadedIn(const LMIconView& view, const Rect* part);

    const char* _path;
    bool _paintedSinceShow = false;
    bool _firstShowing = true;
    bool _iconsReported = false;
    bool _visibleIconsReported = false;
    OneShotTimer _arrivalCheck;
};

}  // namespace lumo
