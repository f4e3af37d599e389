// Following the desktop's icon theme on a real X server: a settings manager of
// the test's own publishes the theme, changes it, ends and is replaced; Lumo
// takes the new theme once per change.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "DesktopEntryTestFixture.h"
#include "fakes/XSettingsBytes.h"
#include "fakes/XvfbSession.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/IconThemeFollower.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::ScopedEnv;
using testing::XdgTree;
using testing::XSetting;
using testing::XSettingsBytes;
using testing::XvfbSession;

// A settings manager as GNOME's or xsettingsd is, as far as clients can see.
class SettingsManager {
public:
    // Connects to the display DISPLAY names, so the Xvfb session must be up first. The window is
    // never mapped: it exists to own the selection and to carry the settings property.
    SettingsManager() : _connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data;
        _root = screen->root;
        _window = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, _root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        _selection = intern("_XSETTINGS_S0");
        _property = intern("_XSETTINGS_SETTINGS");
    }
    // Closing the connection makes the server destroy the window and clear the selection's owner,
    // which is how clients learn that a manager has ended.
    ~SettingsManager() { xcb_disconnect(_connection); }

    // The blink time grows at each call, so publishing the same theme twice still changes the
    // property's bytes, as an unrelated setting would.
    void publishIconTheme(const std::string& theme) {
        const std::string bytes = XSettingsBytes().build(
            {{XSetting::String, "Net/IconThemeName", theme}, {XSetting::Integer, "Net/CursorBlinkTime", "", ++_serial}},
            _serial);
        // Format 8 makes the length a count of bytes, and the property's type is the same atom as
        // its name.
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, _property, _property, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        xcb_flush(_connection);
    }
    // Takes the selection and tells the clients, as a manager that starts does.
    void announce() {
        xcb_set_selection_owner(_connection, _window, _selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = _root;
        message.type = intern("MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = _selection;
        message.data.data32[2] = _window;
        // Clients that wait for a manager listen for structure events on the root window, so the
        // message goes there and not to a client's own window.
        xcb_send_event(_connection, 0, _root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
        xcb_flush(_connection);
    }

private:
    xcb_atom_t intern(const char* name) {
        // The 0 asks the server to make the atom when it does not exist yet; a failed request
        // gives XCB_NONE.
        auto* reply = xcb_intern_atom_reply(_connection, xcb_intern_atom(_connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }
    xcb_connection_t* _connection;
    xcb_window_t _root = XCB_NONE, _window = XCB_NONE;
    xcb_atom_t _selection = XCB_NONE, _property = XCB_NONE;
    std::uint32_t _serial = 0;
};

class IconThemeFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available()) GTEST_SKIP() << "Xvfb is not installed";
        session = std::make_unique<XvfbSession>();
        ASSERT_TRUE(session->ok()) << session->error();
        // An index without directories is enough for a theme to count as installed; no icons are
        // needed to tell which theme is in use.
        for (const char* theme : {"Adwaita", "Papirus", "Tango", "hicolor"})
            tree.write(std::string("sys1/icons/") + theme + "/index.theme", "[Icon Theme]\nName=x\nDirectories=\n");
    }
    std::string themeInUse() { return provider.theme()->themeName(); }

    // Comes first because the variables below are built from its paths.
    XdgTree tree;
    ScopedEnv config{"XDG_CONFIG_HOME", tree.path("config")};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", tree.path("xdg")};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "Openbox"};
    std::unique_ptr<XvfbSession> session;
    IconThemeProvider provider{nullptr, nullptr};
};

TEST_F(IconThemeFollowerTest, TakesTheThemeOfTheRunningDesktopAndEachChangeOnce) {
    tree.write("config/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Tango\n");
    auto manager = std::make_unique<SettingsManager>();
    // Published before the selection is taken, so a client that finds the manager finds its
    // settings too.
    manager->publishIconTheme("Papirus");
    manager->announce();

    IconThemeFollower follower(provider);
    EXPECT_EQ(follower.themeName(), "Papirus");
    EXPECT_EQ(themeInUse(), "Papirus");
    std::vector<std::string> changes;
    follower.follow([&](const std::string& name) { changes.push_back(name); });

    manager->publishIconTheme("Papirus");  // another setting changed, not the theme
    // Pumps for a short while for a change that must not come. front() is evaluated just when the
    // expectation fails, and then the list has an entry.
    EXPECT_FALSE(pumpUntil([&] { return !changes.empty(); }, 0.5)) << changes.front();
    manager->publishIconTheme("Adwaita");
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes.back(), "Adwaita");
    EXPECT_EQ(themeInUse(), "Adwaita");

    // The follower has to turn to the file by itself; Tango was written there at the start and was
    // outranked until now.
    manager.reset();  // the manager ends: GTK's file speaks
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes.back(), "Tango");

    SettingsManager next;  // a new one starts
    next.publishIconTheme("Papirus");
    next.announce();
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 3; }));
    EXPECT_EQ(changes.back(), "Papirus");
    EXPECT_EQ(themeInUse(), "Papirus");
    EXPECT_FALSE(pumpUntil([&] { return changes.size() > 3; }, 0.5)) << "one reload per change";
}

TEST_F(IconThemeFollowerTest, WithoutASettingsManagerTheFilesAndThenAdwaitaDecide) {
    {
        IconThemeFollower follower(provider);
        EXPECT_EQ(follower.themeName(), "Adwaita");
    }
    // Written after the first follower has gone, so the second one reads it on construction; with
    // no GTK file present, KDE's setting decides.
    tree.write("xdg/kdeglobals", "[Icons]\nTheme=Tango\n");
    IconThemeFollower follower(provider);
    EXPECT_EQ(follower.themeName(), "Tango");
    EXPECT_EQ(themeInUse(), "Tango");
}

}  // namespace
}  // namespace lumo
