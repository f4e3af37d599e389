/*
 * Connects the icon view to Qt in both directions. Qt's input becomes records with points measured
 * from the panel's bottom left, which go to the view or to the handlers the panel installed; the
 * view in turn asks for repaints, conversions, drags and the puff through the host methods. Widget
 * points run down from the top left, while view points run up and are shifted by the scroll
 * position, so each crossing flips y and adds or subtracts the visible origin. View, painter and
 * handlers are checked before use, so the widget works before they are set.
 */
#include "ui/qt/GridWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "grid/LMDragPayload.h"
#include "grid/LMIconView.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/QtEventTranslation.h"
#include "ui/qt/ScreenGeometry.h"

namespace lumo {

namespace {
constexpr int kPoofMilliseconds = 320;
constexpr double kPoofRadius = 22;
// The bars sit in the grid's margin, thin and light on the panel's colour.
constexpr int kScrollBarThickness = 8;
// The 8px here repeats kScrollBarThickness, which placeScrollBars uses for the geometry; change
// the two together.
const char* const kScrollBarStyle =
    "QScrollBar { background: transparent; margin: 0; }"
    "QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
    "QScrollBar::handle { background: rgba(255, 255, 255, 120); border-radius: 4px; }"
    "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }";

QScrollBar* makeScrollBar(Qt::Orientation orientation, QWidget* parent) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setStyleSheet(kScrollBarStyle);
    // A click on a bar must not take the keyboard from the grid, whose key handling depends on
    // having the focus.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    return bar;
}

// The icon at its drag opacity, as the pixmap the pointer carries.
QPixmap dragPixmap(const IconDrag& drag) {
    // Sizes are cut to whole pixels and kept at 1 or more, because a painter cannot open on an
    // empty image: 47.9 by 0 becomes 47 by 1. Without an icon the pixmap stays transparent.
    const QSize size(std::max(1, int(drag.imageRect.width())), std::max(1, int(drag.imageRect.height())));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (drag.icon) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterCanvas canvas(painter, size.height());
        canvas.drawImage(*drag.icon, Rect(0, 0, size.width(), size.height()), drag.iconOpacity, Interpolation::High);
    }
    return QPixmap::fromImage(image);
}
}  // namespace

GridWidget::GridWidget(QWidget* parent)
    : FocusIndifferentWidget(parent),
      _verticalBar(makeScrollBar(Qt::Vertical, this)),
      _horizontalBar(makeScrollBar(Qt::Horizontal, this)) {
    connect(_verticalBar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    connect(_horizontalBar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends moves only while a button is held, and the view would get no
    // plain hovering.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Event timestamps count from this start, so they can be compared with one another but not
    // with the time of day.
    _clock.start();
    _poof.setStartValue(0.0);
    _poof.setEndValue(1.0);
    _poof.setDuration(kPoofMilliseconds);
    connect(&_poof, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // By now the animation is no longer running, so this last repaint draws the grid without the
    // puff and clears its remains.
    connect(&_poof, &QVariantAnimation::finished, this, [this] { update(); });
}

void GridWidget::setNeedsDisplayInRect(const Rect& rect) {
    // Rounds outwards, so that pixels covered only in part are repainted too: 10.4 to 20.6 becomes
    // 10 to 21.
    update(widgetRectFromShownView(rect).toAlignedRect());
}

Point GridWidget::visibleOrigin() const { return _view ? _view->visibleRect().origin : Point(); }

QRectF GridWidget::widgetRectFromShownView(const Rect& r) const {
    const Point origin = visibleOrigin();
    return widgetRectFromView(Rect(r.minX() - origin.x, r.minY() - origin.y, r.width(), r.height()), height());
}

// The reverse of widgetRectFromShownView: the flip comes first, as it works on the visible part,
// and the scroll origin is added after.
Point GridWidget::viewPointFromShownWidget(const QPointF& widgetPoint) const {
    const Point origin = visibleOrigin();
    const Point shown = viewPointFromWidget(widgetPoint, height());
    return {shown.x + origin.x, shown.y + origin.y};
}

void GridWidget::visibleRectDidChange() {
    placeScrollBars();
    update();
}

void GridWidget::resizeEvent(QResizeEvent* event) {
    FocusIndifferentWidget::resizeEvent(event);
    placeScrollBars();
}

void GridWidget::placeScrollBars() {
    const Size range = _view ? _view->scrollRange() : Size();
    const Point offset = _view ? _view->scrollOffset() : Point();
    const bool vertical = range.height > 0, horizontal = range.width > 0;
    // setRange and setValue emit valueChanged when the value changes. Unguarded, scrollBarMoved
    // would send the view a half-updated pair of values, or its own offset cut to whole numbers:
    // 120.7 would come back as 120.
    _syncingBars = true;
    // The range goes before the value, since a bar clamps its value to the range it has at that
    // moment.
    _verticalBar->setRange(0, int(range.height));
    _verticalBar->setPageStep(std::max(1, height()));
    _verticalBar->setSingleStep(_view ? int(_view->cellHeight()) : 20);
    _verticalBar->setValue(int(offset.y));
    _horizontalBar->setRange(0, int(range.width));
    _horizontalBar->setPageStep(std::max(1, width()));
    _horizontalBar->setSingleStep(_view ? int(_view->cellWidth()) : 20);
    _horizontalBar->setValue(int(offset.x));
    _syncingBars = false;
    const int t = kScrollBarThickness;
    // Each bar gives up its last 8 pixels when both show, so that they do not cross. In a widget
    // 300 by 400 the vertical bar starts at x 290 and runs from y 2 for 388 pixels, ending at 390,
    // where the horizontal one begins.
    _verticalBar->setGeometry(width() - t - 2, 2, t, height() - 4 - (horizontal ? t : 0));
    _horizontalBar->setGeometry(2, height() - t - 2, width() - 4 - (vertical ? t : 0), t);
    _verticalBar->setVisible(vertical);
    _horizontalBar->setVisible(horizontal);
}

void GridWidget::scrollBarMoved() {
    if (_syncingBars || !_view) return;
    // One bar's signal covers one axis, so both values are read and the other axis keeps its
    // place, to the whole pixel.
    _view->scrollToOffset(Point{double(_horizontalBar->value()), double(_verticalBar->value())});
}

double GridWidget::windowHeight() const { return window() ? window()->height() : height(); }

Point GridWidget::convertFromWindow(Point windowPoint) const {
    // Window point (origin bottom left of the panel) -> widget point -> view point.
    QPointF inWindow(windowPoint.x, windowHeight() - windowPoint.y);
    QPointF inWidget = window() ? QPointF(mapFrom(window(), inWindow)) : inWindow;
    return viewPointFromShownWidget(inWidget);
}

// Rounds to a whole pixel before mapping. With the widget 30 below the top of a window 500 high, a
// point at y 20.4 becomes 20, then 50 in the window, then 450 from its bottom.
Point GridWidget::windowPointFromWidget(const QPointF& point) const {
    QPointF inWindow = window() ? QPointF(mapTo(window(), point.toPoint())) : point;
    return {inWindow.x(), windowHeight() - inWindow.y()};
}

MouseEvent GridWidget::mouseEventFrom(const QMouseEvent& event) const {
    MouseEvent out;
    out.locationInWindow = windowPointFromWidget(event.position());
    out.modifierFlags = modifierFlagsFromQt(event.modifiers());
    out.timestamp = seconds();
    return out;
}

void GridWidget::setCursor(GridCursor cursor) {
    // The host's setCursor hides QWidget's, hence the qualified call. Any cursor but
    // DisappearingItem shows as the arrow.
    QWidget::setCursor(cursor == GridCursor::DisappearingItem ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

void GridWidget::beep() { QApplication::beep(); }

bool GridWidget::isPanelKeyWindow() const { return window() && window()->isActiveWindow(); }

void GridWidget::hidePanel() {
    if (_hidePanel) _hidePanel();
}

std::uint64_t GridWidget::currentEventModifierFlags() const {
    return modifierFlagsFromQt(QGuiApplication::keyboardModifiers());
}

std::uint32_t GridWidget::hardwareKeyModifiers() const {
    // Asks the window system for the keys held right now, whereas currentEventModifierFlags gives
    // the state as of the last event Qt handled.
    return hardwareModifiersFromQt(QGuiApplication::queryKeyboardModifiers());
}

// ---- drag and drop ----

void GridWidget::dragIcon(const IconDrag& drag) {
    auto* data = new QMimeData();
    data->setData(kLumoAppDragType, QByteArray(reinterpret_cast<const char*>(drag.payload.data()), qsizetype(drag.payload.size())));
    data->setUrls({QUrl(QString::fromStdString(drag.fileURL))});
    auto* qdrag = new QDrag(this);
    // The drag takes ownership of the mime data, and Qt deletes the drag object itself, so neither
    // is freed here.
    qdrag->setMimeData(data);
    qdrag->setPixmap(dragPixmap(drag));
    // The image sits over the icon's square: the pointer keeps its place on the icon.
    const QRectF square = widgetRectFromShownView(drag.imageRect);
    // A rectangle of no size serves to convert a single point. If the square's corner lands at
    // (100, 200) and the press at (112, 230), the hot spot is (12, 30).
    const QPointF press = widgetRectFromShownView(Rect(drag.pressPoint.x, drag.pressPoint.y, 0, 0)).topLeft();
    qdrag->setHotSpot((press - square.topLeft()).toPoint());
    // Only a copy is offered: a file manager must never move the entry file away.
    // The grid itself takes the copy as the move of the icon.
    qdrag->exec(Qt::CopyAction, Qt::CopyAction);
}

// Does not look at the keyboard focus: the answer is true unless one of the application's modal
// widgets is open.
bool GridWidget::iconViewHasUserFocus() const { return QApplication::activeModalWidget() == nullptr; }

bool GridWidget::isApplicationActive() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void GridWidget::activateApplication() {
    if (_panelDrag.activate) _panelDrag.activate();
}

void GridWidget::slideOnscreen() {
    if (_panelDrag.slideOnscreen) _panelDrag.slideOnscreen();
}

void GridWidget::slideBack() {
    if (_panelDrag.slideBack) _panelDrag.slideBack();
}

bool GridWidget::isPointerElsewhereInPanel() const {
    const QPoint pointer = QCursor::pos();
    // The frame is in global coordinates, so it is tested with the raw pointer, but the widget's
    // own rectangle needs the mapped one.
    return window() && window()->frameGeometry().contains(pointer) && !rect().contains(mapFromGlobal(pointer));
}

void GridWidget::answerDrag(QDragMoveEvent& event, DragOperation operation) {
    if (operation == DragOperation::None) {
        event.ignore();
        return;
    }
    // Whatever operation the view chose, Qt is told copy, the one action dragIcon offers.
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

void GridWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!_view) return event->ignore();
    DraggingInfo drag = draggingInfoFromQt(*event->mimeData(), event->modifiers());
    drag.locationInWindow = windowPointFromWidget(event->position());
    const DragOperation answer = _view->draggingEntered(drag);
    // Qt follows an accepted entry with a move at once, and that move's answer is the
    // one shown. A refused place must still be entered to get the moves after it.
    if (answer != DragOperation::None || drag.lumoAppData || drag.hasFiles()) event->accept();
    else event->ignore();
}

void GridWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (!_view) return event->ignore();
    DraggingInfo drag = draggingInfoFromQt(*event->mimeData(), event->modifiers());
    drag.locationInWindow = windowPointFromWidget(event->position());
    // Unlike on entry, the view's answer alone decides here: None refuses the place even for files
    // or Lumo's own icons.
    answerDrag(*event, _view->draggingUpdated(drag));
}

void GridWidget::dragLeaveEvent(QDragLeaveEvent*) {
    if (_view) _view->draggingExited();
}

void GridWidget::dropEvent(QDropEvent* event) {
    if (!_view) return event->ignore();
    DraggingInfo drag = draggingInfoFromQt(*event->mimeData(), event->modifiers());
    drag.locationInWindow = windowPointFromWidget(event->position());
    _view->performDragOperation(drag);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A drop brings no leave event, so this call, not draggingExited, ends the drag for the view,
    // and it must follow the drop itself.
    _view->concludeDragOperation();
}

// ---- commands ----

Point GridWidget::convertToScreen(Point viewPoint) const {
    const QPointF inWidget = widgetRectFromShownView(Rect(viewPoint.x, viewPoint.y, 0, 0)).topLeft();
    const QPoint global = mapToGlobal(inWidget.toPoint());
    // Flips against the desktop's height: on a desktop 1080 high, a global y of 300 becomes 780.
    return {double(global.x()), desktopHeight() - global.y()};
}

void GridWidget::showPoof(Point viewPoint) {
    _poofCentre = widgetRectFromShownView(Rect(viewPoint.x, viewPoint.y, 0, 0)).topLeft();
    // Starting a running animation has no effect, so a puff still fading is stopped first and the
    // new one begins at 0. The centre is kept in widget coordinates: scrolling meanwhile does not
    // move the puff.
    _poof.stop();
    _poof.start();
}

// A puff of Lumo's own: a few soft grey clouds that swell and fade where the icon went.
void GridWidget::paintPoof(QPainter& painter) const {
    if (_poof.state() != QAbstractAnimation::Running) return;
    const double t = _poof.currentValue().toDouble();
    painter.save();
    painter.resetTransform();  // the canvas leaves its flip on the painter
    painter.setPen(Qt::NoPen);
    constexpr int kClouds = 5;
    for (int i = 0; i < kClouds; ++i) {
        const double angle = 2 * M_PI * i / kClouds + 0.4;
        // As t goes from 0 to 1 the clouds drift from the centre to 13.2 pixels away, their radius
        // grows from 7.7 to 17.6 and their opacity falls from 0.85 to 0.
        const double spread = kPoofRadius * 0.6 * t;
        const QPointF centre = _poofCentre + QPointF(std::cos(angle) * spread, std::sin(angle) * spread);
        const double radius = kPoofRadius * (0.35 + 0.45 * t);
        painter.setBrush(QColor::fromRgbF(0.92f, 0.92f, 0.92f, float(0.85 * (1 - t))));
        painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

// ---- painting and events ----

void GridWidget::paintEvent(QPaintEvent* event) {
    if (!_painter) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The view draws itself whole; the painter moves it so that its visible part lands here.
    const Point origin = visibleOrigin();
    // Only x is moved here; the y scroll goes into the canvas height, from which the flip is
    // measured. With a height of 400 and an origin of 100 the canvas is 500 high, so view y 100
    // lands on the widget's bottom edge.
    painter.translate(-origin.x, 0);
    QPainterCanvas canvas(painter, height() + origin.y);
    std::vector<Rect> dirty;
    // Back from widget to view coordinates: with height 400 and origin y 100, a strip at y 330, 20
    // high, becomes view y 150.
    for (const QRect& r : event->region())
        dirty.emplace_back(r.x() + origin.x, height() - r.y() - r.height() + origin.y, r.width(), r.height());
    _painter(canvas, dirty);
    paintPoof(painter);
}

// Ctrl pressed or released during a file drag widens or narrows the applications that take it.
void GridWidget::noteModifierKey(const QKeyEvent& event) {
    if (_view && event.key() == Qt::Key_Control && _view->dragDropInProgress()) _view->modifierKeysChanged(nullptr);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
    noteModifierKey(*event);
    KeyEvent key = keyEventFromQt(*event, seconds());
    // The router has first refusal. The base handler is not called, so the event stays accepted
    // and does not go on to the parent, even when nobody wanted the key.
    if (_routeKey && _routeKey(key)) return;
    if (_unhandledKey) _unhandledKey(key);
}

void GridWidget::keyReleaseEvent(QKeyEvent* event) {
    noteModifierKey(*event);
    QWidget::keyReleaseEvent(event);
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
    if (_view) _view->myMouseMoved(mouseEventFrom(*event));
    // A move has no button of its own, so the held ones are tested. The view has had the move by
    // now, dragging or not.
    if (!(event->buttons() & Qt::LeftButton)) return;
    if (_mouse.dragged && _mouse.dragged(mouseEventFrom(*event))) return;
    event->ignore();  // a drag on empty space moves the panel
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
    const MouseEvent mouse = mouseEventFrom(*event);
    bool taken = false;
    if (event->button() == Qt::LeftButton) taken = _mouse.down && _mouse.down(mouse);
    else if (event->button() == Qt::RightButton) taken = _mouse.rightDown && _mouse.rightDown(mouse);
    // A missing handler counts as a refusal, as do the other buttons; an ignored press goes on to
    // the parent.
    if (!taken) event->ignore();
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
    bool taken = event->button() == Qt::LeftButton && _mouse.up && _mouse.up(mouseEventFrom(*event));
    if (!taken) event->ignore();
}

void GridWidget::leaveEvent(QEvent* event) {
    if (_view) _view->mouseExited();
    QWidget::leaveEvent(event);
}

void GridWidget::wheelEvent(QWheelEvent* event) {
    // The event stays accepted, so the wheel does not also reach the parent.
    if (_view) _view->scrollWheel(scrollEventFromQt(*event, seconds()));
}

}  // namespace lumo
