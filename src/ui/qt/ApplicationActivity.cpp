#include "ui/qt/ApplicationActivity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "support/Log.h"

namespace lumo {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* x) {
    const xcb_setup_t* setup = xcb_get_setup(x);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem ? screens.data->root : XCB_NONE;
}

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The first 32-bit value of a window's property; nullopt when it has none.
std::optional<std::uint32_t> cardinalProperty(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 1), nullptr);
    std::optional<std::uint32_t> value;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

}  // namespace

ApplicationActivity::ApplicationActivity(QWidget* panel, std::function<bool()> resignAllowed)
    : _panel(panel), _resignAllowed(std::move(resignAllowed)) {
    // Inactive until told otherwise, so that the first activation reaches the handlers (set
    // after construction) even when Qt was active already.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::applicationState() == Qt::ApplicationActive) becomeActive();
        });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) becomeActive();
        else resignActive(false);
    });
    if (_panel) _panel->installEventFilter(this);
    watchRootWindow();
}

ApplicationActivity::~ApplicationActivity() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void ApplicationActivity::setHandlers(Handler becomeActive, Handler resignActive) {
    _becomeActive = std::move(becomeActive);
    _resignActive = std::move(resignActive);
}

void ApplicationActivity::becomeActive() {
    if (_active) return;
    _active = true;
    if (_becomeActive) _becomeActive();
}

namespace {
constexpr qint64 kFocusReturnWindowMs = 500;
qint64 nowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}
}  // namespace

void ApplicationActivity::returnFocusToPanelOnNextLoss() { _returnFocusUntilMs = nowMs() + kFocusReturnWindowMs; }

bool ApplicationActivity::takeFocusBackForPanel() {
    if (nowMs() > _returnFocusUntilMs || !_panel || !_panel->isVisible()) return false;
    _returnFocusUntilMs = 0;  // once: a later loss of the focus is the user's
    _panel->raise();
    if (_focusPanel) _focusPanel();
    else _panel->activateWindow();
    return true;
}

void ApplicationActivity::resignActive(bool reportedByWindowManager) {
    if (!_active || (!reportedByWindowManager && _resignAllowed && !_resignAllowed())) return;
    if (takeFocusBackForPanel()) return;
    _active = false;
    if (_resignActive) _resignActive();
}

bool ApplicationActivity::eventFilter(QObject* watched, QEvent* event) {
    // The panel takes the focus without the window manager: that too is Lumo becoming active.
    if (watched == _panel && event->type() == QEvent::WindowActivate) becomeActive();
    return false;
}

void ApplicationActivity::watchRootWindow() {
    xcb_connection_t* x = connection();
    if (!x) return;
    const xcb_window_t root = rootWindow(x);
    _activeWindowAtom = atomNamed(x, "_NET_ACTIVE_WINDOW");
    _pidAtom = atomNamed(x, "_NET_WM_PID");
    const xcb_atom_t check = atomNamed(x, "_NET_SUPPORTING_WM_CHECK");
    if (!cardinalProperty(x, root, check, XCB_ATOM_WINDOW)) {
        logMessage("The window manager does not report the active window (no EWMH): Lumo follows its own "
                   "windows' focus only, and clicking another window may leave the panel up");
        return;
    }
    // Qt's own mask on the root window is kept; property changes are added to it.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, root), nullptr);
    std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool ApplicationActivity::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
    if (change->atom == _activeWindowAtom) activeWindowChanged();
    return false;  // Qt and the rest of Lumo see the event as well
}

void ApplicationActivity::activeWindowChanged() {
    xcb_connection_t* x = connection();
    if (!x) return;
    std::optional<std::uint32_t> window = cardinalProperty(x, rootWindow(x), _activeWindowAtom, XCB_ATOM_WINDOW);
    // None: the panel has the focus (the window manager does not know it), or nobody has.
    if (!window || *window == XCB_NONE) return;
    if (isOwnWindow(*window)) becomeActive();
    else resignActive(true);
}

bool ApplicationActivity::isOwnWindow(std::uint32_t window) const {
    for (QWindow* own : QGuiApplication::allWindows())
        if (own->handle() && own->winId() == window) return true;
    xcb_connection_t* x = connection();
    std::optional<std::uint32_t> pid = x ? cardinalProperty(x, window, _pidAtom, XCB_ATOM_CARDINAL) : std::nullopt;
    return pid && *pid == std::uint32_t(::getpid());
}

}  // namespace lumo
