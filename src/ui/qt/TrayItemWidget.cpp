#include "ui/qt/TrayItemWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstdlib>

#include "platform/linux/X11SystemTray.h"
#include "shell/LMStatusItemView.h"
#include "shell/StatusItemImages.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/QtEventTranslation.h"
#include "ui/qt/QtMenuPresenter.h"
#include "ui/qt/ScreenGeometry.h"

namespace lumo {

namespace {
const QColor kDarkTrayBackground(0x2d, 0x2d, 0x2d);
constexpr std::uint32_t kXEmbedEmbeddedNotify = 0;
}  // namespace

TrayItemWidget::TrayItemWidget(X11SystemTray& tray)
    // The tray reparents the window at once: the window manager must never take it
    // for a window of its own meanwhile.
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint), _tray(tray) {
    setWindowTitle(QStringLiteral("Lumo Status Item"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);
    fitToTrayPixels();
}

TrayItemWidget::~TrayItemWidget() {
    if (_docked) _tray.forget(static_cast<xcb_window_t>(winId()));
    hide();
}

bool TrayItemWidget::dock() {
    move(-10000, -10000);  // out of sight until the tray has it
    const auto window = static_cast<xcb_window_t>(winId());
    // The window is made on Qt's connection and docked on the tray's: the server must
    // have made it before the tray connection names it.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
    if (!_tray.requestDock(window, _length, kDefaultThickness, [this] { show(); })) return false;
    _docked = true;
    return true;
}

QSize TrayItemWidget::sizeHint() const { return logicalSizeFor(_length, kDefaultThickness); }

// Qt writes its own size hints over the tray's, from the widget's logical size: the
// logical size is the one that covers the tray pixels the item asks for.
QSize TrayItemWidget::logicalSizeFor(int trayWidth, int trayHeight) const {
    const double ratio = devicePixelRatioF();
    return {int(std::ceil(trayWidth / ratio - 0.01)), int(std::ceil(trayHeight / ratio - 0.01))};
}

void TrayItemWidget::fitToTrayPixels() {
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

QSizeF TrayItemWidget::traySize() const {
    const double ratio = devicePixelRatioF();
    return {std::round(width() * ratio), std::round(height() * ratio)};
}

void TrayItemWidget::setLength(double points) {
    _length = std::max(1, static_cast<int>(std::lround(points)));
    if (_docked) {
        _tray.announceSize(static_cast<xcb_window_t>(winId()), _length, kDefaultThickness);
        return;
    }
    fitToTrayPixels();
}

void TrayItemWidget::setImage(ImageRef image) {
    _image = std::move(image);
    update();
}

void TrayItemWidget::setAlternateImage(ImageRef image) { _alternateImage = std::move(image); }

void TrayItemWidget::setMenu(const Menu& menu) { _menu = menu; }

void TrayItemWidget::setHighlightMode(bool on) { _highlightMode = on; }

void TrayItemWidget::setView(LMStatusItemView* view) {
    _view = view;
    update();
}

void TrayItemWidget::setNeedsDisplay(bool now) {
    if (now) repaint();
    else update();
}

Size TrayItemWidget::viewSize() const { return {traySize().width(), traySize().height()}; }

void TrayItemWidget::drawStatusBarBackground(Canvas& canvas, const Rect& bounds, bool highlighted, bool dark) {
    // Qt's palette does not follow the desktop's dark preference; a dark tray gets
    // the dark grey of dark themes so that the white icon shows on it.
    QColor qt = highlighted ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window);
    if (dark && !highlighted) qt = kDarkTrayBackground;
    canvas.fillRect(bounds, {qt.redF(), qt.greenF(), qt.blueF(), qt.alphaF()});
}

void TrayItemWidget::popUpStatusItemMenu(const Menu& menu) {
    if (menu.empty()) return;
    QMenu popUp;
    popUp.setWindowTitle(QStringLiteral("Lumo Status Item Menu"));
    fillQMenu(popUp, menu);
    // Under the item; Qt moves the menu up when the tray is at the bottom of the screen.
    QPoint place = mapToGlobal(QPoint(0, height()));
    if (auto onRoot = _tray.rootGeometry(static_cast<xcb_window_t>(winId())))
        place = (QPointF(onRoot->x, onRoot->y + onRoot->height) / devicePixelRatioF()).toPoint();
    popUp.exec(place);
}

void TrayItemWidget::beep() { QApplication::beep(); }

// ---- drawing ----

void TrayItemWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in the tray's pixels: under a scaled Qt the icon would not fit the slot.
    const double ratio = devicePixelRatioF();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    QPainterCanvas canvas(painter, traySize().height());
    if (_view) _view->drawRect(canvas);
    else drawPlainItem(canvas);
}

void TrayItemWidget::drawPlainItem(Canvas& canvas) {
    const Rect bounds{0, 0, traySize().width(), traySize().height()};
    const bool highlighted = _highlightMode && _plainMenuOpen;
    // The controller gives a plain item the white icon exactly when the tray is dark.
    const bool dark = _image && _image->name() == kStatusItemWhiteImage;
    drawStatusBarBackground(canvas, bounds, highlighted, dark);
    const ImageRef& icon = highlighted && _alternateImage ? _alternateImage : _image;
    if (icon) canvas.drawImage(*icon, centerRect({{0, 0}, icon->size()}, bounds, true), 1.0);
}

// ---- events ----

// Shown when the tray says it has taken the window in (XEMBED_EMBEDDED_NOTIFY): Qt maps
// the window on that notice itself, and a show that comes once it is mapped has Qt set
// window-manager state on a mapped window. Shown here, just before, the window is
// mapped once, the usual way. The tray's own word of the docking (X11SystemTray, on
// another connection) comes later; its show is then nothing more to do.
bool TrayItemWidget::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (_docked && !isVisible() && eventType == "xcb_generic_event_t") {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
            const auto* notice = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (notice->window == static_cast<xcb_window_t>(winId()) && notice->type == xembedAtom() &&
                notice->data.data32[1] == kXEmbedEmbeddedNotify)
                show();
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

xcb_atom_t TrayItemWidget::xembedAtom() {
    if (_xembed != XCB_NONE) return _xembed;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return XCB_NONE;
    xcb_connection_t* connection = x11->connection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 7, "_XEMBED"), nullptr);
    _xembed = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return _xembed;
}

void TrayItemWidget::resizeEvent(QResizeEvent*) {
    // A tray that has just started may read the size hints before they are there and
    // give the item a sliver; a changed hint makes it read them again (once).
    if (traySize().width() >= _length || _askedForLength) return;
    _askedForLength = true;
    _tray.announceSize(static_cast<xcb_window_t>(winId()), _length, kDefaultThickness);
}

namespace {
MouseEvent mouseEventFrom(const QMouseEvent& event, double ratio, double height) {
    return {viewPointFromWidget(event.position() * ratio, height), modifierFlagsFromQt(event.modifiers()),
            double(event.timestamp()) / 1000.0};
}
}  // namespace

void TrayItemWidget::mousePressEvent(QMouseEvent* event) {
    if (!_view) {
        _plainMenuOpen = true;
        repaint();
        popUpStatusItemMenu(_menu);
        _plainMenuOpen = false;
        update();
        return;
    }
    if (event->button() == Qt::LeftButton) _view->mouseDown(mouseEventFrom(*event, devicePixelRatioF(), traySize().height()));
    else if (event->button() == Qt::RightButton) _view->rightMouseDown(mouseEventFrom(*event, devicePixelRatioF(), traySize().height()));
}

void TrayItemWidget::mouseMoveEvent(QMouseEvent* event) {
    if (_view && (event->buttons() & Qt::LeftButton)) _view->mouseDragged(mouseEventFrom(*event, devicePixelRatioF(), traySize().height()));
}

void TrayItemWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (_view && event->button() == Qt::LeftButton) _view->mouseUp(mouseEventFrom(*event, devicePixelRatioF(), traySize().height()));
}

// Files dragged over the item open the panel; the item itself takes no drop.
void TrayItemWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (!_view || !event->mimeData()->hasUrls()) return;
    event->setDropAction(Qt::IgnoreAction);
    event->accept();  // accepted so that the leave comes too
    _view->draggingEntered();
}

void TrayItemWidget::dragLeaveEvent(QDragLeaveEvent*) {
    if (_view) _view->draggingExited();
}

void TrayItemWidget::dropEvent(QDropEvent* event) {
    event->ignore();
    if (_view) _view->draggingExited();
}

}  // namespace lumo
