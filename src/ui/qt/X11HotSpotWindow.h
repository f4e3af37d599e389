#pragma once
// The hot spot on X11. Pointer barriers on the screen's edge say that the
// pointer (or a drag, which moves it too) reached the spot; only from then on,
// and only while it stays inside, is the pointer followed, so that an idle
// Lumo does not wake. The red highlight is a window that input passes through,
// mapped only while it has something to show: the spot never takes a click.

#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/linux/X11PointerBarriers.h"
#include "shell/HotSpotWindow.h"
#include "support/Geometry.h"

namespace lumo {

class LMHotSpotView;

class X11HotSpotWindow : public LMHotSpotWindow {
public:
    // How often the pointer is asked where it is while it is inside the spot.
    static constexpr int kFollowIntervalMs = 40;

    // `frame` in the core's global coordinates (origin bottom left, y up).
    X11HotSpotWindow(const Rect& frame, LMHotSpotView& view);
    ~X11HotSpotWindow() override;

    void orderFront() override;
    void orderOut() override;
    void setNeedsDisplay(bool now) override;

private:
    void pointerPushed();
    void follow();
    bool pointerIsInside();

    LMHotSpotView& _view;
    QRect _rootRect;
    X11PointerBarriers _barriers;
    QTimer _follower;
    std::unique_ptr<QWidget> _highlight;
    bool _inside = false;
};

}  // namespace lumo
