#pragma once
// What the launcher panel asks of its on-screen window: frame, opacity, order,
// level, its screen, blocking animations, and the pieces it recolours. The Qt
// panel implements it; tests use a fake that records the calls.

#include <string>

#include "support/Geometry.h"

namespace lumo {

enum class Ease { In, Out, InOut };

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The frame in screen coordinates (origin bottom left, y up).
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    // Changes the frame over `seconds` with `ease`, blocking until done.
    virtual void animateFrame(const Rect& frame, double seconds, Ease ease) = 0;

    virtual bool isVisible() const = 0;
    virtual double opacity() const = 0;
    virtual void setOpacity(double opacity) = 0;  // the panel and every child window
    // Fades the panel (and its child windows) to `opacity` over `seconds`, blocking until done,
    // or until stopAnimations() is called from inside it (a newer show or hide). Without a
    // compositor to blend the window, the opacity is set at once.
    virtual void animateOpacity(double opacity, double seconds, Ease ease) = 0;
    // Ends the running frame or opacity animation where it is.
    virtual void stopAnimations() = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual void makeKeyAndMain(bool main) = 0;  // takes the keyboard focus; `main` unless non-activating

    // Above normal windows (raise) or at their level (lower).
    virtual void setRaised(bool raised) = 0;

    // The visible frame of the panel's screen, the whole frame of that screen, and the
    // visible frame of the first screen; the zero rectangle when there is none.
    virtual Rect screenVisibleFrame() const = 0;
    virtual Rect screenFrame() const = 0;
    virtual Rect firstScreenVisibleFrame() const = 0;

    // Fades the grid alone to `opacity` over `seconds` without blocking: the two halves of
    // the cross-fade around an animated resize.
    virtual void fadeGrid(double opacity, double seconds, Ease ease) = 0;

    // The room left and right of the grid inside the panel: the layout's side margins, or
    // more when the panel is wider than the grid needs (the grid is then centred).
    virtual void setGridSideMargins(double left, double right) = 0;

    // The overlay window that follows the panel.
    virtual void setOverlayOpacity(double opacity) = 0;
    virtual void setOverlayFrame(const Rect& frame) = 0;

    // The close and gear buttons' images, by resource name.
    virtual void setButtonImages(const std::string& closeImage, const std::string& gearImage) = 0;
    // Redraws the panel's body (after a colour change).
    virtual void redrawBackground() = 0;
};

}  // namespace lumo
