/*
 * Reads string settings from the property that the XSETTINGS manager keeps on its window, and
 * reports when they may have changed. The manager is whoever owns the screen's selection;
 * followOwner() asks the server for it each time and remembers it in _owner. stringSetting()
 * fetches and parses the whole property on each call, without a cache. After watch(),
 * drainEvents() picks out the events that concern the settings or their owner and calls the
 * handler once per batch. Without a display, _connection stays null and both public calls do
 * nothing.
 */
#include "platform/linux/XSettings.h"

#include <glib-unix.h>
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lumo {

namespace {

constexpr std::uint8_t kIntegerSetting = 0, kStringSetting = 1, kColorSetting = 2;

// Reads the property's fields in the byte order it names, never past its end.
class SettingsReader {
public:
    // Keeps only a view: the bytes must outlive the reader.
    explicit SettingsReader(std::string_view bytes) : _bytes(bytes) {}
    bool bigEndian = false;

    bool skip(std::size_t count) {
        // _at never passes the size, so the subtraction cannot wrap; adding `count` to _at instead
        // could overflow for a huge length.
        if (_bytes.size() - _at < count) return false;
        _at += count;
        return true;
    }
    bool byte(std::uint8_t& out) { return number(out, 1); }
    bool card16(std::uint16_t& out) { return number(out, 2); }
    bool card32(std::uint32_t& out) { return number(out, 4); }
    // `length` bytes, then the padding to a multiple of four.
    bool text(std::size_t length, std::string& out) {
        if (_bytes.size() - _at < length) return false;
        out.assign(_bytes.substr(_at, length));
        _at += length;
        // A 17-byte name is followed by (4 - 1) % 4 = 3 bytes of padding. The outer % 4 turns the
        // 4 that a length of 8 would give into 0.
        return skip((4 - length % 4) % 4);
    }

private:
    template <typename T>
    bool number(T& out, std::size_t size) {
        if (_bytes.size() - _at < size) return false;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Takes the most significant byte first in either order. The little-endian bytes 04 00
            // are read from the back, 00 and then 04, giving 4, as the big-endian 00 04 does read
            // from the front.
            const auto b = static_cast<std::uint8_t>(_bytes[_at + (bigEndian ? i : size - 1 - i)]);
            value = (value << 8) | b;
        }
        _at += size;
        out = static_cast<T>(value);
        return true;
    }
    std::string_view _bytes;
    std::size_t _at = 0;
};

}  // namespace

// All or nothing: a field that runs past the end discards the strings already read too. When a
// name occurs twice, the later value wins.
std::map<std::string, std::string> parseXSettingsStrings(std::string_view bytes) {
    std::map<std::string, std::string> strings;
    SettingsReader in(bytes);
    std::uint8_t order = 0;
    std::uint32_t serial = 0, count = 0;
    if (!in.byte(order) || order > 1) return {};
    // Has to be set before the first number of more than one byte is read.
    in.bigEndian = order == 1;
    if (!in.skip(3) || !in.card32(serial) || !in.card32(count)) return {};
    // An overstated `count` does no harm: the first read past the end leaves the function.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t type = 0;
        std::uint16_t nameLength = 0;
        std::uint32_t lastChange = 0, length = 0;
        std::string name, value;
        if (!in.byte(type) || !in.skip(1) || !in.card16(nameLength) || !in.text(nameLength, name) ||
            !in.card32(lastChange))
            return {};
        switch (type) {
            case kIntegerSetting:
                // Values that are not wanted must still be stepped over by their exact size, or
                // the next setting would be read from the wrong place.
                if (!in.skip(4)) return {};
                break;
            case kStringSetting:
                if (!in.card32(length) || !in.text(length, value)) return {};
                strings[name] = value;
                break;
            case kColorSetting:
                if (!in.skip(8)) return {};
                break;
            default: return {};  // a kind nobody defined: the rest cannot be found
        }
    }
    return strings;
}

XSettingsWatch::XSettingsWatch() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that has to be released as well.
        xcb_disconnect(connection);
        return;
    }
    _connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(_connection));
    // Steps from the first screen to the one the display name selects; for screen 0 the loop does
    // not run.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    _root = screens.data->root;
    _selection = intern(("_XSETTINGS_S" + std::to_string(screenNumber)).c_str());
    _settingsProperty = intern("_XSETTINGS_SETTINGS");
    _manager = intern("MANAGER");
}

XSettingsWatch::~XSettingsWatch() {
    if (_readSource) g_source_remove(_readSource);
    if (_connection) xcb_disconnect(_connection);
}

// The 0 lets the server create a missing atom, so the names are usable even if no manager has run
// yet. XCB_NONE when the request fails.
xcb_atom_t XSettingsWatch::intern(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(_connection, xcb_intern_atom(_connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t XSettingsWatch::followOwner() {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(_connection, xcb_get_selection_owner(_connection, _selection), nullptr),
        &std::free);
    const xcb_window_t owner = reply ? reply->owner : XCB_NONE;
    // Events are selected only once watch() has stored a handler, and only when the owner is a new
    // one. Without a handler nothing reads the connection's events.
    if (owner != _owner && owner != XCB_NONE && _changed) {
        // Its settings changing, and its end.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(_connection, owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(_connection);
    }
    _owner = owner;
    return owner;
}

std::string XSettingsWatch::stringSetting(const std::string& name) {
    if (!_connection) return {};
    const xcb_window_t owner = followOwner();
    if (owner == XCB_NONE) return {};
    constexpr std::uint32_t kLongestProperty = 1 << 20;  // in 32-bit units: far beyond any real one
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(_connection,
                               xcb_get_property(_connection, 0, owner, _settingsProperty, _settingsProperty, 0,
                                                kLongestProperty),
                               nullptr),
        &std::free);
    // The settings are a string of bytes, hence format 8. A property that does not exist comes
    // back with format 0 and ends here too.
    if (!reply || reply->format != 8) return {};
    // The view points into `reply`, which must live until the parser has copied the strings out.
    const std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::map<std::string, std::string> strings = parseXSettingsStrings(bytes);
    auto found = strings.find(name);
    return found == strings.end() ? std::string() : found->second;
}

// Only the first call takes effect while the source is installed; a later handler is dropped.
void XSettingsWatch::watch(std::function<void()> changed) {
    if (!_connection || _readSource) return;
    _changed = std::move(changed);
    // A new manager announces itself to the root window's structure listeners.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
    // stringSetting() may have recorded the owner already without selecting its events. Forgetting
    // it makes followOwner() treat it as new; _changed must be set by then.
    _owner = XCB_NONE;
    followOwner();
    _readSource = g_unix_fd_add(xcb_get_file_descriptor(_connection), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                [](int fd, GIOCondition condition, gpointer self) -> gboolean {
                                    return onReadable(fd, condition, self);
                                },
                                this);
}

int XSettingsWatch::onReadable(int, unsigned condition, void* self) {
    auto* watch = static_cast<XSettingsWatch*>(self);
    // Drained before the hang-up is looked at, so changes that arrived ahead of it are still
    // reported.
    watch->drainEvents();
    if ((condition & (G_IO_HUP | G_IO_ERR)) || xcb_connection_has_error(watch->_connection)) {
        // Returning G_SOURCE_REMOVE destroys the source; the destructor must not remove the id
        // again.
        watch->_readSource = 0;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void XSettingsWatch::drainEvents() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
        // The top bit marks events sent by another client, as MANAGER messages are: 161 becomes
        // 33, XCB_CLIENT_MESSAGE.
        switch (event->response_type & ~0x80) {
            case XCB_PROPERTY_NOTIFY: {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                changed |= notify->window == _owner && notify->atom == _settingsProperty;
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // MANAGER announces owners of other selections as well; the second data word tells
                // which one.
                changed |= message->type == _manager && message->data.data32[1] == _selection;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                changed |= reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == _owner;
                break;
        }
        std::free(event);
    }
    if (!changed) return;
    // Done before the handler runs, so a new manager is already being followed, and a destroyed
    // one forgotten, whatever the handler does.
    followOwner();
    if (_changed) _changed();
}

}  // namespace lumo
