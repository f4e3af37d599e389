/*
 * Turns pushes against pointer barriers into enter and exit calls on the hot spot's view, and
 * shows what that view draws. orderFront() sets the watch; a push that finds the pointer in the
 * spot starts a timer, whose ticks look for the pointer's leaving. The highlight runs apart from
 * this: setNeedsDisplay() shows or hides it by the view's current colour alone.
 */
#include "ui/qt/X11HotSpotWindow.h"

#include <QPainter>

#include "shell/LMHotSpotView.h"
#include "support/Log.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"

namespace lumo {

namespace {

// The painted spot: a window that lets every click through to what lies beneath.
class HighlightWidget : public QWidget {
public:
    HighlightWidget(const QRect& rect, LMHotSpotView& view)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus),
          _view(view) {
        setWindowTitle(QStringLiteral("Lumo Hot Spot"));
        setAttribute(Qt::WA_QuitOnClose, false);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(rect);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPainterCanvas canvas(painter, height());
        _view.drawRect(canvas, {0, 0, double(width()), double(height())});
    }

private:
    LMHotSpotView& _view;
};

}  // namespace

X11HotSpotWindow::X11HotSpotWindow(const Rect& frame, LMHotSpotView& view)
    : _view(view), _rootRect(globalRectFromCore(frame)) {
    _follower.setInterval(kFollowIntervalMs);
    QObject::connect(&_follower, &QTimer::timeout, [this] { follow(); });
}

X11HotSpotWindow::~X11HotSpotWindow() { orderOut(); }

void X11HotSpotWindow::orderFront() {
    if (!_barriers.isAvailable()) {
        logMessage("the hot spot needs pointer barriers (XFixes 5 and XInput 2.3), which this display lacks");
        return;
    }
    const RootRect rect{_rootRect.x(), _rootRect.y(), _rootRect.width(), _rootRect.height()};
    if (!_barriers.watch(rect, [this] { pointerPushed(); }))
        logMessage("the hot spot is not on an outer edge of the screen; the pointer cannot be felt there");
}

// Ends a visit without mouseExited(): the view hears nothing. Clearing _inside lets the first push
// after another orderFront() count as an entry again.
void X11HotSpotWindow::orderOut() {
    _barriers.clear();
    _follower.stop();
    _inside = false;
    if (_highlight) _highlight->hide();
}

void X11HotSpotWindow::setNeedsDisplay(bool now) {
    const bool painted = _view.currentColor().alpha > 0;
    if (!painted) {
        if (_highlight) _highlight->hide();
        return;
    }
    // Made at the first visible colour and kept when hidden. It draws through a reference, so the
    // view must outlive this object.
    if (!_highlight) _highlight = std::make_unique<HighlightWidget>(_rootRect, _view);
    _highlight->show();
    _highlight->raise();  // mapping again keeps the old place in the stack, under newer windows
    if (now) _highlight->repaint();
    else _highlight->update();
}

// An unknown position counts as outside, so a failed query during a visit ends it.
bool X11HotSpotWindow::pointerIsInside() {
    auto pointer = _barriers.pointerPosition();
    return pointer && _rootRect.contains(pointer->first, pointer->second);
}

// Further pushes during a visit are dropped, so each mouseExited() from follow() has one
// mouseEntered() before it.
void X11HotSpotWindow::pointerPushed() {
    if (_inside || !pointerIsInside()) return;
    _inside = true;
    _follower.start();
    _view.mouseEntered();
}

// With a tick every 40 ms, a pointer that leaves and returns between two ticks is never seen to
// leave.
void X11HotSpotWindow::follow() {
    if (pointerIsInside()) return;
    _follower.stop();
    _inside = false;
    _view.mouseExited();
}

}  // namespace lumo
