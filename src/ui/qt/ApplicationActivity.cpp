#include "ui/qt/ApplicationActivity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "support/Log.h"
#include "ui/qt/NativeWindowMapping.h"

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

// The window that holds the keyboard focus on the X server.
xcb_window_t inputFocus() {
    xcb_connection_t* x = connection();
    if (!x) return XCB_NONE;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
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
    watchPanelClicks();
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
constexpr std::chrono::milliseconds kFocusReturnWindow{500};
// When to look whether the focus was left with nobody after one of Lumo's windows closed:
// once the window manager has seen the window go, and again should it have been slow.
constexpr int kFocusSettleChecksMs[] = {120, 400};
}  // namespace

void ApplicationActivity::returnFocusToPanelOnNextLoss() {
    _returnFocusUntil = std::chrono::steady_clock::now() + kFocusReturnWindow;
    // Where no other client is there to take it, openbox gives the focus to a window of its
    // own, after Lumo's window has gone and without a word on _NET_ACTIVE_WINDOW: the panel
    // stays up with the keyboard dead. So look again once the closing window has gone.
    for (int afterMs : kFocusSettleChecksMs)
        QTimer::singleShot(afterMs, this, [this] {
            if (focusIsWithNobody() && _focusPanel) _focusPanel();
        });
}

bool ApplicationActivity::focusIsWithNobody() const {
    xcb_connection_t* x = connection();
    if (!x) return false;
    const xcb_window_t focus = inputFocus();
    return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == rootWindow(x) ||
           (_windowManagerWindow != XCB_NONE && focus == _windowManagerWindow);
}

bool ApplicationActivity::takeFocusBackForPanel() {
    // Only in the moment after one of Lumo's windows closed over the panel. Any other loss,
    // the first one after start too, is the user going to another window.
    const bool returning = _returnFocusUntil && std::chrono::steady_clock::now() <= *_returnFocusUntil;
    if (!returning || !_panel || !_panel->isVisible()) return false;
    _returnFocusUntil.reset();  // once: a later loss of the focus is the user's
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
    if (watched == _panel) {
        // The panel takes the focus without the window manager: that too is Lumo becoming active.
        if (event->type() == QEvent::WindowActivate) becomeActive();
        if (event->type() == QEvent::Show) watchPanelClicks();  // its window may be new
    } else if (_panel && watched == _panel->windowHandle() && event->type() == QEvent::MouseButtonPress) {
        panelPressed(*static_cast<QMouseEvent*>(event));
    }
    return false;
}

void ApplicationActivity::watchPanelClicks() {
    // The panel's window sees every press on the panel before the widget under the pointer
    // does; installing again is harmless (Qt keeps one entry per filter).
    if (_panel && _panel->windowHandle() && connection()) _panel->windowHandle()->installEventFilter(this);
}

void ApplicationActivity::watchRootWindow() {
    xcb_connection_t* x = connection();
    if (!x) return;
    const xcb_window_t root = rootWindow(x);
    _activeWindowAtom = atomNamed(x, "_NET_ACTIVE_WINDOW");
    _pidAtom = atomNamed(x, "_NET_WM_PID");
    const xcb_atom_t check = atomNamed(x, "_NET_SUPPORTING_WM_CHECK");
    std::optional<std::uint32_t> windowManagerWindow = cardinalProperty(x, root, check, XCB_ATOM_WINDOW);
    if (!windowManagerWindow) {
        logMessage("The window manager does not report the active window (no EWMH): Lumo follows its own "
                   "windows' focus only, and clicking another window may leave the panel up");
        return;
    }
    _windowManagerWindow = *windowManagerWindow;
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

void ApplicationActivity::panelPressed(const QMouseEvent& press) {
    // The window manager gives the focus to the windows it manages when they are clicked; the
    // panel bypasses it, so a click on the panel takes the focus itself, as of the click (Qt
    // stamps its mouse events with the X server's time).
    // Asks X rather than Qt: Qt may still take the panel for focused when the X server
    // refused it the focus.
    if (!_panel || inputFocus() == xcb_window_t(_panel->winId())) return;
    NativeWindowMapping::focus(*_panel, std::uint32_t(press.timestamp()));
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
