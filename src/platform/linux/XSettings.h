#pragma once
// The desktop's settings as its settings manager publishes them to X clients
// (the XSETTINGS protocol: GNOME, Xfce, MATE, Cinnamon and KDE's xsettingsd all
// run one): the icon theme's name among them, and a word when they change.
// A connection of Lumo's own, read on the GLib main loop, so that it works (and
// is tested) without a QApplication.

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lumo {

// The string settings of one _XSETTINGS_SETTINGS property value, by name;
// empty when the bytes are not such a value (integers and colours are passed over).
std::map<std::string, std::string> parseXSettingsStrings(std::string_view bytes);

class XSettingsWatch {
public:
    XSettingsWatch();  // connects to $DISPLAY; see connected()
    ~XSettingsWatch();
    XSettingsWatch(const XSettingsWatch&) = delete;
    XSettingsWatch& operator=(const XSettingsWatch&) = delete;

    bool connected() const { return _connection != nullptr; }

    // The string setting `name` ("Net/IconThemeName") as the settings manager has it
    // now; empty when no manager runs or it has no such setting.
    std::string stringSetting(const std::string& name);

    // From now on `changed` runs on the main loop when the settings change, a settings
    // manager starts, or the one that ran ends.
    void watch(std::function<void()> changed);

private:
    static int onReadable(int fd, unsigned condition, void* self);
    void drainEvents();
    // Follows the current manager's window (none: XCB_NONE).
    xcb_window_t followOwner();
    xcb_atom_t intern(const char* name);

    xcb_connection_t* _connection = nullptr;
    xcb_window_t _root = XCB_NONE;
    xcb_atom_t _selection = XCB_NONE, _settingsProperty = XCB_NONE, _manager = XCB_NONE;
    xcb_window_t _owner = XCB_NONE;
    unsigned _readSource = 0;
    std::function<void()> _changed;
};

}  // namespace lumo
