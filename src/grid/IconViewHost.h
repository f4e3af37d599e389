#pragma once
// What LMIconView asks of the widget that shows it and of the panel around it.
// The Qt widget implements it; tests use a fake that records the calls.

#include <cstdint>

#include "grid/GridDragging.h"
#include "support/Geometry.h"

namespace lumo {

enum class GridCursor {
    Arrow,
    DisappearingItem,  // Shift held over a group that an icon can be removed from
};

class IconViewHost {
public:
    virtual ~IconViewHost() = default;

    // Drawing: mark the whole view, or one rectangle of it, for redrawing.
    virtual void setNeedsDisplay() = 0;
    virtual void setNeedsDisplayInRect(const Rect& rect) = 0;

    // The view's current frame size on screen. Every point and rectangle the host is
    // given or gives back is in view coordinates (the whole grid, origin bottom left):
    // the host shifts them by the view's scroll position itself.
    virtual Size frameSize() const = 0;
    // The part of the view on screen moved (scrolled, or the layout changed under it).
    virtual void visibleRectDidChange() = 0;
    // The largest size the panel can give the grid on screen; a side of 0 or less
    // means that no size is available.
    virtual Size maxIconViewSize() const = 0;
    // A point of the window in view coordinates.
    virtual Point convertFromWindow(Point windowPoint) const = 0;
    // Device pixels per point where the view is drawn: icons are held that much larger.
    virtual double backingScaleFactor() const { return 1.0; }

    virtual void setCursor(GridCursor cursor) = 0;
    virtual void beep() = 0;

    // The panel: whether it is the key window, and hiding it (after a launch).
    virtual bool isPanelKeyWindow() const = 0;
    virtual void hidePanel() = 0;

    // Modifier state when no event carries it: the flags of the event being
    // handled (ModifierFlag bits) and the hardware key state (HardwareModifier bits).
    virtual std::uint64_t currentEventModifierFlags() const = 0;
    virtual std::uint32_t hardwareKeyModifiers() const = 0;

    // ---- drag and drop ----
    // Starts the desktop's drag of an icon and returns once the drag has ended.
    virtual void dragIcon(const IconDrag& drag) = 0;
    // Whether the panel takes the user's input (no sheet covers it).
    virtual bool iconViewHasUserFocus() const = 0;
    // Whether Lumo is the active application, and making it the front one.
    virtual bool isApplicationActive() const = 0;
    virtual void activateApplication() = 0;
    // The panel slides fully on screen during a drag, and back where it was after a file drag.
    virtual void slideOnscreen() = 0;
    virtual void slideBack() = 0;
    // Whether the pointer is over another part of the panel than the grid (the group bar).
    virtual bool isPointerElsewhereInPanel() const = 0;

    // ---- commands ----
    // A point of the view in screen coordinates (origin bottom left, y up).
    virtual Point convertToScreen(Point viewPoint) const = 0;
    // The short puff that shows an icon leaving the group, centred at a view point.
    virtual void showPoof(Point viewPoint) = 0;
};

}  // namespace lumo
