#pragma once
// Lumo's icon where docks and task bars show it: the progress of a scan on it,
// and the picture it shows. Served on Linux by the launcher-entry signal that
// docks read and by the windows' icon. Main thread only.

#include "support/Image.h"

namespace lumo {

class DockTile {
public:
    virtual ~DockTile() = default;

    // The picture without decoration ("lumo_icon_blank"); null when there is none.
    virtual ImageRef blankIcon() = 0;
    // Shows `image` as Lumo's icon; null gives the normal icon back.
    virtual void setIconImage(ImageRef image) = 0;
    // Shows a progress of `fraction` (0 to 1) on the icon, or none when not `visible`.
    virtual void setProgress(double fraction, bool visible) = 0;
};

}  // namespace lumo
