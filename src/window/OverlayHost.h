#pragma once
// What the overlay asks of its widget: redrawing, its size, and the fade-out of
// the filter string. The Qt widget implements it; tests use a fake.

#include <functional>
#include <string>

#include "support/Canvas.h"
#include "support/Geometry.h"

namespace lumo {

class OverlayHost {
public:
    virtual ~OverlayHost() = default;

    virtual void setNeedsDisplay() = 0;
    // Only this part: the overlay covers the whole grid, and whatever it redraws, the grid
    // below redraws too.
    virtual void setNeedsDisplayInRect(const Rect& rect) = 0;
    virtual Size measureText(const std::string& text, const TextAttributes& attributes) = 0;
    // The overlay covers the grid's height and reaches past its sides to the panel's, so that
    // a label beside an icon near the grid's edge stays whole; gridOrigin is where the grid's
    // origin lies in the overlay.
    virtual Size boundsSize() const = 0;
    virtual Point gridOrigin() const = 0;
    // Fades the whole overlay out over `seconds` without blocking, hides it at the end and
    // then calls `finished`; `drawn` is where the overlay has anything to fade. A new fade
    // replaces a running one.
    virtual void startFadeOut(double seconds, const Rect& drawn, std::function<void()> finished) = 0;
    // Ends a running fade at once (without calling its `finished`) and shows the overlay
    // again at full opacity.
    virtual void stopFadeOut() = 0;
};

}  // namespace lumo
