#include "ui/qt/FloatingUnderDialog.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace lumo {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

int depthOf(const QWidget* window) {
    int depth = 0;
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget()) ++depth;
    return depth;
}

// The root window's children, bottom first; empty when X cannot tell.
std::vector<xcb_window_t> stackOfRoot(xcb_connection_t* c, xcb_window_t root) {
    std::vector<xcb_window_t> stack;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return stack;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    stack.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return stack;
}

// The child of the root that holds `window`: the manager's frame around it, or the window
// itself before the manager has framed it. None when the window is gone.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    for (int hops = 0; hops < 16 && window != XCB_NONE; ++hops) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return XCB_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_NONE) return window;
        window = parent;
    }
    return XCB_NONE;
}

std::ptrdiff_t placeIn(const std::vector<xcb_window_t>& stack, xcb_window_t window) {
    auto at = std::find(stack.begin(), stack.end(), window);
    return at == stack.end() ? -1 : at - stack.begin();
}

// The newest dialog rules: one opened over another (an alert over a chooser) has
// the windows under it, and the older one takes them back once it is answered.
std::vector<FloatingUnderDialog*>& openDialogs() {
    static std::vector<FloatingUnderDialog*> open;
    return open;
}

}  // namespace

std::vector<QWidget*> floatingWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && (window->windowFlags() & Qt::X11BypassWindowManagerHint)) windows.push_back(window);
    std::stable_sort(windows.begin(), windows.end(),
                     [](const QWidget* a, const QWidget* b) { return depthOf(a) < depthOf(b); });
    return windows;
}

FloatingUnderDialog::FloatingUnderDialog(QWidget& dialog) : _dialog(&dialog) {
    for (QWidget* window : floatingWindows())
        if (window->isActiveWindow()) _focused = window;
    openDialogs().push_back(this);
    dialog.installEventFilter(this);
    if (connection()) QCoreApplication::instance()->installNativeEventFilter(this);
}

FloatingUnderDialog::~FloatingUnderDialog() {
    release();
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FloatingUnderDialog::release() {
    if (_released) return;
    _released = true;
    if (_dialog) _dialog->removeEventFilter(this);
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    auto& open = openDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    if (!open.empty()) {
        // An older dialog still waits (a chooser under an alert): it keeps them under it, and the keys.
        open.back()->keepUnder();
        return;
    }
    for (QWidget* window : floatingWindows()) window->raise();
    if (QWidget* focus = focusAfter()) focus->activateWindow();
}

QWidget* FloatingUnderDialog::focusAfter() const {
    if (_focused && _focused->isVisible()) return _focused;
    // Opened while another dialog had the focus (alerts one after the other): the topmost
    // of the panel, its sheets and pickers, the one the user can type into. The tray item
    // and the hot spot's highlight, not tool windows, never take the focus.
    QWidget* topmost = nullptr;
    for (QWidget* window : floatingWindows())
        if (window->windowType() == Qt::Tool) topmost = window;
    return topmost;
}

bool FloatingUnderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _dialog && !_released) {
        // Shown, the dialog is framed a moment later; activated, it has its frame and place.
        if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { keepUnder(); });
        if (event->type() == QEvent::WindowActivate) keepUnder();
    }
    return QObject::eventFilter(watched, event);
}

bool FloatingUnderDialog::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (_released || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t window = XCB_NONE;
    switch (event->response_type & ~0x80) {
    case XCB_MAP_NOTIFY: window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window; break;
    case XCB_CONFIGURE_NOTIFY: window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window; break;
    case XCB_REPARENT_NOTIFY: window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window; break;
    default: return false;
    }
    // A floating window shown or restacked, or the dialog framed or restacked: look again.
    bool concerned = window == _frame || (_dialog && window == static_cast<xcb_window_t>(_dialog->winId()));
    for (QWidget* floating : floatingWindows()) concerned = concerned || window == static_cast<xcb_window_t>(floating->winId());
    if (concerned) keepUnder();
    return false;
}

void FloatingUnderDialog::keepUnder() {
    xcb_connection_t* c = connection();
    if (_released || openDialogs().back() != this || !c || !_dialog || !_dialog->isVisible()) return;
    const xcb_window_t frame = topLevelOf(c, static_cast<xcb_window_t>(_dialog->winId()));
    if (frame == XCB_NONE) return;
    if (frame != _frame) {
        // The manager restacks its frame without telling the client inside: hear of it.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (frame != static_cast<xcb_window_t>(_dialog->winId()))
            xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
        _frame = frame;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<xcb_window_t> stack = stackOfRoot(c, root);
    const std::ptrdiff_t framePlace = placeIn(stack, frame);
    if (framePlace < 0) return;
    std::vector<xcb_window_t> floating;
    for (QWidget* window : floatingWindows()) {
        const auto id = static_cast<xcb_window_t>(window->winId());
        if (placeIn(stack, id) >= 0) floating.push_back(id);  // not a tray item embedded in the tray
    }
    // Already just under the frame, in order, with no other window between: nothing to do
    // (and nothing that would tell this object again).
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(floating.size());
    if (framePlace >= count && std::equal(floating.begin(), floating.end(), stack.begin() + (framePlace - count)))
        return;
    // Each goes just under the frame in turn: the panel first, its sheets above it.
    for (xcb_window_t id : floating) {
        const std::uint32_t values[] = {frame, XCB_STACK_MODE_BELOW};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    xcb_flush(c);
}

}  // namespace lumo
