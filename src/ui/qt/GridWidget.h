#pragma once
// The icon grid on screen: serves LMIconView as its IconViewHost, turns Qt's
// key, mouse and wheel events into the grid's own records, and paints through a
// Canvas on QPainter.

#include <QElapsedTimer>
#include <QScrollBar>
#include <QVariantAnimation>

#include <functional>
#include <vector>

#include "grid/GridEvents.h"
#include "grid/IconViewHost.h"
#include "ui/qt/FocusIndifferentWidget.h"

namespace lumo {

class Canvas;
class LMIconView;

class GridWidget : public FocusIndifferentWidget, public IconViewHost {
    Q_OBJECT
public:
    using Painter = std::function<void(Canvas& canvas, const std::vector<Rect>& dirty)>;
    // A handler answers false when the event is the panel's (it drags the panel).
    using MouseHandler = std::function<bool(const MouseEvent& event)>;

    explicit GridWidget(QWidget* parent = nullptr);

    void setIconView(LMIconView* view) { _view = view; }
    void setPainter(Painter painter) { _painter = std::move(painter); }
    // The panel's side: its largest grid size, hiding it, and keys the grid declined.
    void setMaxSizeProvider(std::function<Size()> provider) { _maxSize = std::move(provider); }
    void setPanelHider(std::function<void()> hider) { _hidePanel = std::move(hider); }
    void setKeyRouter(std::function<bool(const KeyEvent&)> router) { _routeKey = std::move(router); }
    void setUnhandledKeyHandler(std::function<void(const KeyEvent&)> handler) { _unhandledKey = std::move(handler); }
    struct MouseHandlers {
        MouseHandler down, up;
        MouseHandler rightDown;  // a right press
        MouseHandler dragged;    // a move with the left button held: true when it became an icon drag
    };
    void setMouseHandlers(MouseHandlers handlers) { _mouse = std::move(handlers); }
    // The panel's side of a drag: bringing Lumo to the front and the slides.
    struct PanelDragSide {
        std::function<void()> activate, slideOnscreen, slideBack;
    };
    void setPanelDragSide(PanelDragSide side) { _panelDrag = std::move(side); }

    // IconViewHost
    void setNeedsDisplay() override { update(); }
    void setNeedsDisplayInRect(const Rect& rect) override;
    Size frameSize() const override { return {double(width()), double(height())}; }
    void visibleRectDidChange() override;
    Size maxIconViewSize() const override { return _maxSize ? _maxSize() : Size(); }
    double backingScaleFactor() const override { return devicePixelRatioF(); }
    Point convertFromWindow(Point windowPoint) const override;
    void setCursor(GridCursor cursor) override;
    void beep() override;
    bool isPanelKeyWindow() const override;
    void hidePanel() override;
    std::uint64_t currentEventModifierFlags() const override;
    std::uint32_t hardwareKeyModifiers() const override;
    void dragIcon(const IconDrag& drag) override;
    bool iconViewHasUserFocus() const override;
    bool isApplicationActive() const override;
    void activateApplication() override;
    void slideOnscreen() override;
    void slideBack() override;
    bool isPointerElsewhereInPanel() const override;
    Point convertToScreen(Point viewPoint) const override;
    void showPoof(Point viewPoint) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab and Shift-Tab are Lumo's (they step through the groups), not the focus chain's.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The point of the panel's window (origin bottom left) for a point of this widget.
    Point windowPointFromWidget(const QPointF& point) const;
    void paintPoof(QPainter& painter) const;
    // The view shows only part of itself when it scrolls: these place a rectangle or
    // a point of the whole view on this widget, and a widget point in the view.
    Point visibleOrigin() const;
    QRectF widgetRectFromShownView(const Rect& viewRect) const;
    Point viewPointFromShownWidget(const QPointF& widgetPoint) const;
    // The bars follow the view's scroll position and range; moving one scrolls the view.
    void placeScrollBars();
    void scrollBarMoved();
    void answerDrag(QDragMoveEvent& event, DragOperation operation);
    void noteModifierKey(const QKeyEvent& event);
    double seconds() const { return double(_clock.nsecsElapsed()) / 1e9; }
    MouseEvent mouseEventFrom(const QMouseEvent& event) const;
    // The panel's content height: window coordinates have their origin at its bottom left.
    double windowHeight() const;

    LMIconView* _view = nullptr;
    Painter _painter;
    std::function<Size()> _maxSize;
    std::function<void()> _hidePanel;
    std::function<bool(const KeyEvent&)> _routeKey;
    std::function<void(const KeyEvent&)> _unhandledKey;
    MouseHandlers _mouse;
    PanelDragSide _panelDrag;
    QElapsedTimer _clock;
    QVariantAnimation _poof;
    QPointF _poofCentre;
    QScrollBar* _verticalBar;
    QScrollBar* _horizontalBar;
    bool _syncingBars = false;
};

}  // namespace lumo
