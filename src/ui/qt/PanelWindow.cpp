#include "ui/qt/PanelWindow.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <cmath>

#include "ui/qt/CompositorPresence.h"
#include "ui/qt/NativeWindowMapping.h"
#include "ui/qt/OverlayWidget.h"
#include "ui/qt/PanelButton.h"
#include "ui/qt/StatsControlWidget.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"
#include "window/AnimationSteps.h"
#include "window/LMBkgndView.h"

namespace lumo {

namespace {
Rect interpolate(const Rect& a, const Rect& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return Rect(mix(a.minX(), b.minX()), mix(a.minY(), b.minY()), mix(a.width(), b.width()),
                mix(a.height(), b.height()));
}
}  // namespace

// The panel bypasses the window manager, as launcher panels do on X11: it is shown
// the moment the hot key asks, without a manager's round trip, and takes the
// keyboard focus itself (orderFront).
PanelWindow::PanelWindow(Preferences& userDefaults)
    : FocusIndifferentWidget(nullptr,
                             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Lumo Main"));
    // A click on the panel's body or on the bar leaves the keyboard with the grid: were the
    // panel itself to take the focus, typing would no longer filter. Keys the grid does not
    // take still reach the panel, as its parent.
    setFocusPolicy(Qt::NoFocus);
    _background = std::make_unique<LMBkgndView>(userDefaults, [this] { update(); });
    _closeButton = new PanelButton(this);
    _gearButton = new PanelButton(this);
    QObject::connect(_closeButton, &PanelButton::clicked, this, [this] {
        if (_closeAction) _closeAction();
    });
    QObject::connect(_gearButton, &PanelButton::clicked, this, [this] {
        if (!_gearAction) return;
        QPoint below = _gearButton->mapToGlobal(QPoint(0, _gearButton->height()));
        _gearAction(coreRectFromGlobal(QRectF(below, QSizeF(0, 0))).origin);
    });
}

PanelWindow::~PanelWindow() = default;

void PanelWindow::setGridWidget(QWidget* grid, double top, double bottom, double left, double right) {
    _grid = grid;
    _top = top;
    _bottom = bottom;
    _left = left;
    _right = right;
    grid->setParent(this);
    placeChildren();
}

void PanelWindow::setGridSideMargins(double left, double right) {
    if (left == _left && right == _right) return;
    _left = left;
    _right = right;
    placeChildren();
}

void PanelWindow::setOverlay(OverlayWidget* overlay) {
    _overlay = overlay;
    overlay->setParent(this);
    placeChildren();
    overlay->raise();
}

void PanelWindow::setGroupBar(StatsControlWidget* bar, std::function<void()> barRelayout) {
    _bar = bar;
    _barRelayout = std::move(barRelayout);
    bar->setParent(this);
    placeChildren();
}

void PanelWindow::setButtonActions(std::function<void()> close, std::function<void(Point)> gear) {
    _closeAction = std::move(close);
    _gearAction = std::move(gear);
}

void PanelWindow::placeChildren() {
    QRect grid(int(_left), int(_top), std::max(0, int(width() - _left - _right)), std::max(0, int(height() - _top - _bottom)));
    if (_grid) _grid->setGeometry(grid);
    if (_overlay) {
        // As tall as the grid, as wide as the panel's body inside its rounded edge.
        const int inset = std::min(int(kButtonInset), grid.x());
        _overlay->setGeometry(inset, grid.y(), std::max(0, width() - 2 * inset), grid.height());
        _overlay->setGridOrigin({double(grid.x() - inset), 0});
    }
    _closeButton->move(kButtonInset, kBarTop + (kBarHeight - PanelButton::kSide) / 2);
    _gearButton->move(width() - kButtonInset - PanelButton::kSide, kBarTop + (kBarHeight - PanelButton::kSide) / 2);
    if (_bar) {
        // The bar stretches to the gear; it then takes the width its labels need.
        _bar->setGeometry(kBarInset, kBarTop, std::max(0, width() - 2 * kBarInset), kBarHeight);
        if (_barRelayout) _barRelayout();
    }
}

void PanelWindow::setOverlayOpacity(double opacity) {
    if (_overlay) _overlay->setUpdatesEnabled(opacity > 0);
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
    followCompositing();
}

// Without a compositing manager the transparent corners and the translucent body would
// show black: the body is drawn opaque and the window cut to its rounded shape instead.
void PanelWindow::followCompositing() {
    const bool blended = compositingManagerRunning();
    _background->setBlended(blended);
    if (blended) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), LMBkgndView::kCornerRadius, LMBkgndView::kCornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

Rect PanelWindow::frame() const { return coreRectFromGlobal(QRectF(geometry())); }

void PanelWindow::setFrame(const Rect& frame) { setGeometry(globalRectFromCore(frame)); }

void PanelWindow::runAnimation(double seconds, Ease ease, const std::function<void(double)>& step) {
    const AnimationSteps steps(seconds, ease);
    QElapsedTimer clock;
    clock.start();
    const auto elapsed = [&clock] { return double(clock.nsecsElapsed()) / 1e9; };
    const std::uint64_t generation = ++_animationGeneration;
    for (;;) {
        const double now = elapsed();
        const bool last = steps.isLastStep(now);
        step(steps.progressAt(now));
        // The animation blocks the main loop as the panel expects; only painting and the
        // hot key go on. A newer show or hide started from in here ends this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (generation != _animationGeneration) break;
        // The last step, showing the end value, stays until the whole duration has passed.
        QThread::usleep(static_cast<unsigned long>(steps.delayAfter(elapsed()) * 1e6));
        if (last) break;
    }
}

void PanelWindow::animateFrame(const Rect& target, double seconds, Ease ease) {
    Rect start = frame();
    if (!isVisible() || seconds <= 0) {
        setFrame(target);
        return;
    }
    const std::uint64_t generation = _animationGeneration + 1;
    runAnimation(seconds, ease, [&](double t) { setFrame(interpolate(start, target, t)); });
    if (generation == _animationGeneration) setFrame(target);
}

void PanelWindow::animateOpacity(double target, double seconds, Ease ease) {
    double start = windowOpacity();
    // Without a compositor the window cannot be blended: show and hide at once.
    if (!isVisible() || seconds <= 0 || !compositingManagerRunning()) {
        setWindowOpacity(target);
        return;
    }
    runAnimation(seconds, ease, [&](double t) { setWindowOpacity(start + (target - start) * t); });
}

void PanelWindow::fadeGrid(double opacity, double seconds, Ease ease) {
    if (!_grid) return;
    if (!_gridFade) {
        if (opacity >= 1) return;
        _gridFade = new QGraphicsOpacityEffect(this);
        _gridFade->setOpacity(1);
        _grid->setGraphicsEffect(_gridFade);  // the grid owns it from here
        _gridFadeAnimation = new QVariantAnimation(this);
        QObject::connect(_gridFadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (_gridFade) _gridFade->setOpacity(value.toDouble());
        });
        QObject::connect(_gridFadeAnimation, &QVariantAnimation::finished, this, [this] {
            if (!_gridFade || _gridFade->opacity() < 1) return;
            _grid->setGraphicsEffect(nullptr);  // deletes it: the grid paints directly again
            _gridFade = nullptr;
        });
    }
    _gridFadeAnimation->stop();
    _gridFadeAnimation->setStartValue(_gridFade->opacity());
    _gridFadeAnimation->setEndValue(opacity);
    _gridFadeAnimation->setDuration(std::max(1, int(seconds * 1000)));
    _gridFadeAnimation->setEasingCurve(ease == Ease::In ? QEasingCurve::InQuad
                                       : ease == Ease::Out ? QEasingCurve::OutQuad
                                                           : QEasingCurve::InOutQuad);
    _gridFadeAnimation->start();
}

void PanelWindow::orderFront() {
    if (_orderedOut) {
        _orderedOut = false;
        NativeWindowMapping::map(*this);
        _hadFocusSinceShown = false;
        if (_visibility) _visibility(true);
    } else {
        show();
    }
    raise();
    // No window manager gives a bypassing window the focus; Qt asks for it once mapped.
    activateWindow();
}

void PanelWindow::orderOut() {
    if (!isVisible()) return;
    if (!NativeWindowMapping::available()) {
        hide();
        return;
    }
    NativeWindowMapping::unmap(*this);
    _orderedOut = true;
    if (_visibility) _visibility(false);
}

void PanelWindow::makeKeyAndMain(bool) {
    // Qt would stamp the request with the time of the last event it saw, which the window
    // manager's own focus changes since (a dialog of Lumo's closing) make too old to count.
    if (NativeWindowMapping::available() && !_orderedOut) NativeWindowMapping::focus(*this, NativeWindowMapping::kNow);
    else activateWindow();
    if (_grid) _grid->setFocus(Qt::ActiveWindowFocusReason);
    // The X server hands the focus over a round trip later, and callers ask right after
    // whether Lumo is active. A fade used to leave time for it; without a compositor there is
    // no fade, so wait for it here, briefly, painting meanwhile.
    if (isActiveWindow()) return;
    QEventLoop wait;
    QTimer::singleShot(kFocusWaitMilliseconds, &wait, &QEventLoop::quit);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &wait, [this, &wait] {
        if (isActiveWindow()) wait.quit();
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void PanelWindow::setRaised(bool raised) {
    if (raised) raise();
}

QScreen* PanelWindow::currentScreen() const {
    if (!isVisible())
        if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos())) return underPointer;
    QScreen* own = screen();
    // A screen that has just gone may still be named by the window for a moment.
    return QGuiApplication::screens().contains(own) ? own : QGuiApplication::primaryScreen();
}

Rect PanelWindow::screenVisibleFrame() const { return visibleFrameOfScreen(currentScreen()); }
Rect PanelWindow::screenFrame() const { return frameOfScreen(currentScreen()); }
Rect PanelWindow::firstScreenVisibleFrame() const { return visibleFrameOfScreen(QGuiApplication::primaryScreen()); }

void PanelWindow::setButtonImages(const std::string& closeImage, const std::string& gearImage) {
    _closeButton->setImageName(closeImage);
    _gearButton->setImageName(gearImage);
}

void PanelWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterCanvas canvas(painter, height());
    Rect bounds(0, 0, width(), height());
    QRectF dirty = QRectF(event->rect());
    _background->drawRect(canvas, bounds, Rect(dirty.x(), height() - dirty.y() - dirty.height(), dirty.width(), dirty.height()));
}

void PanelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followCompositing();  // a compositor may have started or ended since the last showing
    _hadFocusSinceShown = isActiveWindow();
    if (_visibility) _visibility(true);
}

void PanelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) _hadFocusSinceShown = true;
    else if (_resignKey) _resignKey();
}

void PanelWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (_visibility && !_orderedOut) _visibility(false);
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (_unhandledKey && _unhandledKey(event)) return;
    QWidget::keyPressEvent(event);
}

// The panel is moved by dragging its body. Only a press that reached the panel itself
// starts a drag: a press taken by an icon or the bar, followed by a jitter, moves nothing.
void PanelWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    _dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    _draggingPanel = true;
}

void PanelWindow::mouseMoveEvent(QMouseEvent* event) {
    if (_draggingPanel && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - _dragOffset);
}

void PanelWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _draggingPanel = false;
}

}  // namespace lumo
