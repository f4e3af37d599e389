/*
 * Speaks to the X server over a connection of its own: it reads the window lists and window
 * properties, and sends the requests that iconify, activate or close a window. The constructor
 * connects and looks up the atoms; if that fails, or the connection breaks later, queries give
 * empty results and requests do nothing. watchRoot() and hasWindowManager() subscribe to events,
 * which drainEvents() turns into the atoms that changed. Waiting for a reply can pull events into
 * memory, so hasQueuedEvents() has to be asked as well as the file descriptor.
 */
#include "platform/linux/EwmhConnection.h"

#include <unistd.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumo {

namespace {

constexpr std::uint32_t kIconicState = 3;
constexpr std::uint8_t kXResQueryClientIds = 4;
constexpr std::uint32_t kXResLocalClientPidMask = 2;

// Not const: xcb writes the number it assigns to the extension into the second field on first use.
xcb_extension_t xResExtension = {"X-Resource", 0};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

std::string propertyString(xcb_get_property_reply_t* r) {
    // No reply (the window is gone) and a property that is not set (format 0) both end up as an
    // empty string.
    if (!r || r->format != 8) return {};
    const char* data = static_cast<const char*>(xcb_get_property_value(r));
    return std::string(data, size_t(xcb_get_property_value_length(r)));
}

// WM_CLASS holds two NUL-terminated strings: instance, then class.
void splitWmClass(const std::string& value, std::string& instance, std::string& klass) {
    // "xterm\0XTerm\0" gives "xterm" and "XTerm". Without a NUL the whole value is the instance
    // and the class stays as it was.
    size_t nul = value.find('\0');
    instance = value.substr(0, nul);
    if (nul == std::string::npos) return;
    std::string rest = value.substr(nul + 1);
    klass = rest.substr(0, rest.find('\0'));
}

std::vector<std::uint32_t> propertyCardinals(xcb_get_property_reply_t* r) {
    if (!r || r->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    // The length is in bytes: 12 bytes are 3 values. Atoms and window ids are 32-bit as well and
    // are read through here too.
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(r) / 4);
}

bool contains(const std::vector<std::uint32_t>& values, xcb_atom_t atom) {
    for (auto v : values)
        if (v == atom) return true;
    return false;
}

}  // namespace

EwmhConnection::EwmhConnection() {
    if (!std::getenv("DISPLAY")) return;
    _connection = xcb_connect(nullptr, &_screen);
    // xcb_connect returns an object even on failure, and that object still has to be given to
    // xcb_disconnect, which the destructor does.
    if (xcb_connection_has_error(_connection)) return;
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(_connection, &_ewmh);
    _ewmhReady = cookies && xcb_ewmh_init_atoms_replies(&_ewmh, cookies, nullptr);
    if (!_ewmhReady) return;
    // xcb_connect filled in the screen number from DISPLAY: ":0.1" selects screen 1.
    _root = _ewmh.screens[_screen]->root;
    _gtkApplicationId = intern("_GTK_APPLICATION_ID");
    _kdeDesktopFile = intern("_KDE_NET_WM_DESKTOP_FILE");
    _wmState = intern("WM_STATE");
    _wmChangeState = intern("WM_CHANGE_STATE");
    _wmClientMachine = XCB_ATOM_WM_CLIENT_MACHINE;
    // Sends the extension query now without waiting, so that the first askClientPid() is less
    // likely to wait for it.
    xcb_prefetch_extension_data(_connection, &xResExtension);
}

EwmhConnection::~EwmhConnection() {
    for (auto* event : _pendingEvents) std::free(event);
    // The EWMH data is wiped only when its setup succeeded, and before the connection it refers to
    // is closed.
    if (_ewmhReady) xcb_ewmh_connection_wipe(&_ewmh);
    if (_connection) xcb_disconnect(_connection);
}

bool EwmhConnection::connected() const {
    // The error state is asked anew each time because a connection that started well can break
    // later, for example when the server exits.
    return _connection && _ewmhReady && !xcb_connection_has_error(_connection);
}

int EwmhConnection::fileDescriptor() const {
    return connected() ? xcb_get_file_descriptor(_connection) : -1;
}

xcb_atom_t EwmhConnection::intern(const char* name) {
    // The 0 asks the server to create the atom if nobody has used the name yet. Each call waits
    // for its reply, so atoms are looked up once, in the constructor.
    auto r = reply(xcb_intern_atom_reply(_connection, xcb_intern_atom(_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : XCB_NONE;
}

bool EwmhConnection::hasWindowManager() {
    if (!connected()) return false;
    xcb_window_t check = XCB_NONE, self = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&_ewmh, xcb_ewmh_get_supporting_wm_check(&_ewmh, _root), &check, nullptr))
        return false;
    // The root property can outlive a window manager that crashed. A live one also sets the
    // property on the check window, naming that window itself, so the second read tells a running
    // manager from a leftover.
    if (!xcb_ewmh_get_supporting_wm_check_reply(&_ewmh, xcb_ewmh_get_supporting_wm_check(&_ewmh, check), &self, nullptr))
        return false;
    if (check == XCB_NONE || check != self) return false;
    // Subscribes once per check window, so repeated calls send nothing more. The destroy event
    // then lets drainEvents() report that the manager has gone.
    if (check != _watchedCheckWindow) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(_connection, check, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(_connection);
        _watchedCheckWindow = check;
    }
    return true;
}

std::vector<xcb_window_t> EwmhConnection::windowList(xcb_atom_t property) {
    if (!connected()) return {};
    // The length counts 32-bit units, so up to 65536 windows are read.
    auto r = reply(xcb_get_property_reply(
        _connection, xcb_get_property(_connection, 0, _root, property, XCB_ATOM_WINDOW, 0, 1u << 16), nullptr));
    auto values = propertyCardinals(r.get());
    return std::vector<xcb_window_t>(values.begin(), values.end());
}

std::vector<xcb_window_t> EwmhConnection::clientList() { return windowList(_ewmh._NET_CLIENT_LIST); }

std::vector<xcb_window_t> EwmhConnection::clientListStacking() { return windowList(_ewmh._NET_CLIENT_LIST_STACKING); }

xcb_window_t EwmhConnection::activeWindow() {
    if (!connected()) return XCB_NONE;
    xcb_window_t active = XCB_NONE;
    if (!xcb_ewmh_get_active_window_reply(&_ewmh, xcb_ewmh_get_active_window(&_ewmh, _screen), &active, nullptr))
        return XCB_NONE;
    return active;
}

std::string EwmhConnection::hostName() const {
    // One byte is held back and stays zero, because gethostname need not terminate a name it had
    // to cut.
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// The X server knows the process of a local client for sure (X-Resource
// extension); _NET_WM_PID is the client's own word and means nothing for a
// client on another machine.
unsigned EwmhConnection::askClientPid(xcb_window_t window) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(_connection, &xResExtension);
    // Sequence 0 stands for "not asked"; clientPidReply() answers it with pid 0.
    if (!ext || !ext->present) return 0;
    // The body of the request, 16 bytes with one client spec. xcb fills in the opcodes and the
    // length, hence the zeros at the front.
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t specCount;
        std::uint32_t client, mask;
    } request = {0, 0, 0, 1, window, kXResLocalClientPidMask};
    // xcb_send_request uses the two elements before the pointer it is given for itself, so the
    // array has four and the request starts at the third. The last part is the padding, empty
    // because 16 is already a multiple of 4.
    struct iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_protocol_request_t protocol = {2, &xResExtension, kXResQueryClientIds, 0};
    // Checked, so an error comes back to the one waiting for this reply instead of turning up
    // among the events.
    return xcb_send_request(_connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

std::int64_t EwmhConnection::clientPidReply(unsigned sequence) {
    if (sequence == 0) return 0;
    xcb_generic_error_t* error = nullptr;
    auto raw = reply(static_cast<std::uint8_t*>(xcb_wait_for_reply(_connection, sequence, &error)));
    std::free(error);
    if (!raw) return 0;
    // The length field counts 4-byte units beyond the fixed 32-byte header. memcpy avoids reading
    // integers through a byte pointer.
    std::uint32_t length = 0, count = 0;
    std::memcpy(&length, raw.get() + 4, 4);
    std::memcpy(&count, raw.get() + 8, 4);
    const std::uint8_t* value = raw.get() + 32;
    const std::uint8_t* end = raw.get() + 32 + size_t(length) * 4;
    // Each value is a client (4 bytes), a mask (4), a byte count (4) and then its data. A single
    // pid takes 16 bytes: length is 4, end lies 16 past value, and the pid is read at offset 12.
    // Both the count and the end bound the walk.
    for (std::uint32_t i = 0; i < count && value + 12 <= end; ++i) {
        std::uint32_t mask = 0, bytes = 0;
        std::memcpy(&mask, value + 4, 4);
        std::memcpy(&bytes, value + 8, 4);
        if (mask == kXResLocalClientPidMask && bytes >= 4 && value + 16 <= end) {
            std::uint32_t pid = 0;
            std::memcpy(&pid, value + 12, 4);
            return pid;
        }
        value += 12 + bytes;
    }
    return 0;
}

// Works in two passes: all requests for all windows are sent first, and only then are the replies
// collected. The waiting is thus shared, where asking one property at a time would cost a round
// trip for each. Results keep the order of `windows`, including windows that have vanished.
std::vector<WindowProperties> EwmhConnection::describe(const std::vector<xcb_window_t>& windows) {
    std::vector<WindowProperties> result;
    if (!connected()) return result;
    struct Cookies {
        xcb_get_property_cookie_t wmClass, gtk, kde, pid, machine, type, state, wmState, transient;
    };
    auto ask = [&](xcb_window_t w, xcb_atom_t atom, xcb_atom_t type) {
        // The length is in 4-byte units, so at most 16384 bytes of a property are read.
        return xcb_get_property(_connection, 0, w, atom, type, 0, 4096);
    };
    std::vector<Cookies> cookies;
    std::vector<unsigned> pidRequests;
    for (xcb_window_t w : windows) {
        pidRequests.push_back(askClientPid(w));
        cookies.push_back({ask(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING), ask(w, _gtkApplicationId, XCB_GET_PROPERTY_TYPE_ANY),
                           ask(w, _kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY), ask(w, _ewmh._NET_WM_PID, XCB_ATOM_CARDINAL),
                           ask(w, _wmClientMachine, XCB_GET_PROPERTY_TYPE_ANY), ask(w, _ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
                           ask(w, _ewmh._NET_WM_STATE, XCB_ATOM_ATOM), ask(w, _wmState, _wmState),
                           ask(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW)});
    }
    const std::string host = hostName();
    for (size_t i = 0; i < windows.size(); ++i) {
        // Each cookie is redeemed even for a vanished window, since xcb would otherwise keep the
        // unclaimed replies in memory.
        auto get = [&](xcb_get_property_cookie_t c) { return reply(xcb_get_property_reply(_connection, c, nullptr)); };
        WindowProperties p;
        p.window = windows[i];
        auto wmClass = get(cookies[i].wmClass);
        // A window without WM_CLASS still sends a reply, only an empty one; no reply means the
        // request failed, as it does for a destroyed window.
        p.exists = wmClass != nullptr;
        splitWmClass(propertyString(wmClass.get()), p.wmClassInstance, p.wmClassClass);
        p.gtkApplicationId = propertyString(get(cookies[i].gtk).get());
        p.kdeDesktopFile = propertyString(get(cookies[i].kde).get());
        auto netPid = propertyCardinals(get(cookies[i].pid).get());
        const std::string machine = propertyString(get(cookies[i].machine).get());
        auto types = propertyCardinals(get(cookies[i].type).get());
        auto states = propertyCardinals(get(cookies[i].state).get());
        auto wmState = propertyCardinals(get(cookies[i].wmState).get());
        const bool transient = !propertyCardinals(get(cookies[i].transient).get()).empty();
        // Without a declared type, a window counts as normal unless it is transient for another.
        // Of several types only the first, the client's preferred one, is looked at.
        p.normalType = types.empty() ? !transient : types[0] == _ewmh._NET_WM_WINDOW_TYPE_NORMAL;
        p.skipTaskbar = contains(states, _ewmh._NET_WM_STATE_SKIP_TASKBAR);
        p.iconic = contains(states, _ewmh._NET_WM_STATE_HIDDEN) || (!wmState.empty() && wmState[0] == kIconicState);
        p.pid = clientPidReply(pidRequests[i]);
        if (p.exists) {
            // A pid from another machine could match an unrelated process here, so the client's
            // own claim serves only as a fallback and only for a local window. A window that names
            // no machine is taken as local.
            const bool local = machine.empty() || machine == host;
            if (p.pid == 0 && local && !netPid.empty()) p.pid = netPid[0];
        }
        result.push_back(std::move(p));
    }
    return result;
}

// Under ICCCM a client asks for the Iconic state with a message to the root window. The two
// substructure masks are what make it reach the window manager.
void EwmhConnection::iconify(xcb_window_t window) {
    if (!connected()) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = _wmChangeState;
    message.data.data32[0] = kIconicState;
    xcb_send_event(_connection, 0, _root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Requests wait in xcb's output buffer; without the flush this one might not leave until some
    // later call.
    xcb_flush(_connection);
}

void EwmhConnection::deiconify(xcb_window_t window) {
    // ICCCM: a client leaves the Iconic state by mapping its window.
    if (!connected()) return;
    xcb_map_window(_connection, window);
    xcb_flush(_connection);
}

// Also waits for a reply, because the request names the window that is active at the moment.
void EwmhConnection::activate(xcb_window_t window) {
    if (!connected()) return;
    // Source "pager": the user asked for it, so focus-stealing rules do not apply.
    xcb_ewmh_request_change_active_window(&_ewmh, _screen, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          activeWindow());
    xcb_flush(_connection);
}

// Only asks the window manager; the application may still prompt or refuse, so the window can
// outlive this call.
void EwmhConnection::close(xcb_window_t window) {
    if (!connected()) return;
    xcb_ewmh_request_close_window(&_ewmh, _screen, window, XCB_CURRENT_TIME, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    xcb_flush(_connection);
}

void EwmhConnection::watchRoot() {
    if (!connected()) return;
    auto attributes = reply(xcb_get_window_attributes_reply(_connection, xcb_get_window_attributes(_connection, _root), nullptr));
    // Setting the mask replaces this client's whole selection on the root, so the events selected
    // before are read and kept.
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(_connection);
}

void EwmhConnection::drainEvents(const std::function<void(xcb_atom_t)>& changed) {
    if (!connected()) return;
    auto handle = [&](xcb_generic_event_t* event) {
        // The top bit marks events sent by another client and is masked off to get the plain type.
        const int type = event->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == _root) changed(notify->atom);
        } else if (type == XCB_DESTROY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (notify->window == _watchedCheckWindow) {
                // Forgetting the window makes hasWindowManager() subscribe to the next one, even
                // if it reuses the id. The loss is reported as a change of the check property, so
                // callers need to handle only atoms.
                _watchedCheckWindow = XCB_NONE;
                changed(_ewmh._NET_SUPPORTING_WM_CHECK);
            }
        }
        std::free(event);
    };
    std::vector<xcb_generic_event_t*> pending;
    // Events set aside earlier are older than those still queued, so they go first. Swapping them
    // out keeps this loop valid if the callback calls hasQueuedEvents(), which appends to the
    // member.
    pending.swap(_pendingEvents);
    for (auto* event : pending) handle(event);
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) handle(event);
}

// Looks only at events already in memory and does not read the socket.
bool EwmhConnection::hasQueuedEvents() {
    if (!connected()) return false;
    // Replies read during requests may have brought events along; peeking takes
    // one out of the queue, so keep it for the next drain.
    xcb_generic_event_t* event = xcb_poll_for_queued_event(_connection);
    if (!event) return false;
    _pendingEvents.push_back(event);
    return true;
}

}  // namespace lumo
