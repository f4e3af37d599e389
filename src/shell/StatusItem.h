#pragma once
// The tray as the controller and the status item's view see it. A `StatusItem`
// is one item in the desktop's tray: either a plain icon that opens its menu on
// any click, or the host of an `LMStatusItemView`, which then draws the item and
// gets its mouse and drag events. The desktop serves it (an XEmbed tray window
// on X11); tests use a fake.

#include <memory>

#include "platform/Menus.h"
#include "support/Geometry.h"
#include "support/Image.h"

namespace lumo {

class Canvas;
class LMStatusItemView;

class StatusItem {
public:
    virtual ~StatusItem() = default;

    // Width of the item in points; its height is the bar's thickness.
    virtual void setLength(double points) = 0;

    // ---- the plain item ----
    virtual void setImage(ImageRef image) = 0;
    // The image shown while the item is highlighted (its menu is open).
    virtual void setAlternateImage(ImageRef image) = 0;
    // The menu opened by any click on a plain item.
    virtual void setMenu(const Menu& menu) = 0;
    virtual void setHighlightMode(bool on) = 0;

    // ---- the item drawn by a view ----
    // The view that draws the item and receives its events; null detaches it.
    // The view is not owned and must outlive its attachment.
    virtual void setView(LMStatusItemView* view) = 0;
    // Marks the view for redrawing; `now` redraws before returning (a scan on the
    // main thread must still show its progress).
    virtual void setNeedsDisplay(bool now) = 0;
    // The view's bounds: (0, 0, its size).
    virtual Size viewSize() const = 0;
    // The bar's own item background over `bounds`, highlighted or not, for a dark or a
    // light tray (the icon is white on a dark one and must stand out).
    virtual void drawStatusBarBackground(Canvas& canvas, const Rect& bounds, bool highlighted, bool dark) = 0;
    // Pops `menu` up under the item and returns once it has closed (after the chosen
    // item's action ran). Main thread only.
    virtual void popUpStatusItemMenu(const Menu& menu) = 0;
    virtual void beep() = 0;
};

// The desktop's tray.
class StatusBar {
public:
    virtual ~StatusBar() = default;

    // Whether items can be shown now, and whether they can be views (an XEmbed tray)
    // rather than only plain icons (a notifier host).
    virtual bool isAvailable() const = 0;
    virtual bool supportsViews() const = 0;
    // A new item of variable length; null when there is no tray.
    virtual std::unique_ptr<StatusItem> statusItemWithVariableLength() = 0;
    // The tray's height (thickness) in points.
    virtual double thickness() const = 0;
};

}  // namespace lumo
