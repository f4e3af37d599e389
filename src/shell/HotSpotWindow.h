#pragma once
// The hot spot as the controller and its view see the desktop: a place on the
// main screen that learns when the pointer (or a drag) comes in and goes out,
// never takes a click from the windows beneath it, and can be painted. The
// desktop serves it (pointer barriers on X11); tests use a fake.

#include <functional>
#include <memory>

#include "support/Geometry.h"

namespace lumo {

class LMHotSpotView;

class LMHotSpotWindow {
public:
    virtual ~LMHotSpotWindow() = default;
    // Starts (front) or stops (out) watching the place and showing the view.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Redraws the view; `now` before returning.
    virtual void setNeedsDisplay(bool now) = 0;
};

class HotSpotDesktop {
public:
    virtual ~HotSpotDesktop() = default;
    // The full frame of the main screen in global coordinates (origin bottom left,
    // y up); the zero rectangle when there is no screen.
    virtual Rect mainScreenFrame() const = 0;
    // A window over `frame` that reports the pointer's comings and goings to `view`
    // (not owned; it outlives the window).
    virtual std::unique_ptr<LMHotSpotWindow> hotSpotWindow(const Rect& frame, LMHotSpotView& view) = 0;
};

}  // namespace lumo
