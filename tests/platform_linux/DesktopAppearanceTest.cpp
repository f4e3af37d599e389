// The dark appearance: GTK's settings file and theme names, and the desktop
// portal's colour scheme from a portal of the test's own on a private bus.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fakes/TempFolder.h"
#include "fixtures/PrivateBus.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/GtkThemeSettings.h"
#include "platform/linux/PortalColorScheme.h"

namespace lumo {
namespace {

using testing::PrivateBus;
using testing::TempFolder;
using testing::pumpUntil;

// Dark has to be a whole part of the name between hyphens, in either case: Mint-Y-Dark-Aqua
// counts, while Darkly and Yaru-darker only contain the letters.
TEST(GtkThemeSettings, DarkThemeNames) {
    const std::pair<const char*, bool> cases[] = {
        {"Adwaita-dark", true}, {"Arc-Dark", true}, {"Mint-Y-Dark-Aqua", true}, {"Adwaita", false},
        {"Darkly", false},      {"Yaru-darker", false}, {"", false},
    };
    for (const auto& [name, dark] : cases) EXPECT_EQ(isDarkThemeName(name), dark) << name;
}

// Either the preference or a dark theme name is enough. A value that is no boolean, a file that
// does not parse and a missing file all mean not dark, without an error.
TEST(GtkThemeSettings, TheSettingsFile) {
    TempFolder tmp;
    const std::pair<const char*, bool> cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=true\ngtk-theme-name=Adwaita\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"[Settings]\ngtk-theme-name=Arc-Dark\n", true},
        {"[Settings]\ngtk-theme-name=Arc\ngtk-application-prefer-dark-theme=false\n", false},
        {"[Settings]\ngtk-application-prefer-dark-theme=maybe\n", false},
        {"not a key file at all \x01\n", false},
    };
    for (const auto& [text, dark] : cases) {
        std::string path = tmp.write("gtk-3.0/settings.ini", text);
        EXPECT_EQ(gtkSettingsPreferDark(path), dark) << text;
    }
    EXPECT_FALSE(gtkSettingsPreferDark(tmp.file("missing/settings.ini")));
}

// A desktop portal with only the colour scheme, served from a thread of its own
// (Lumo asks it with a blocking call at start).
class FakePortal {
public:
    // Returns only once the portal owns its connection and has asked for its name, so a client
    // made next finds it. The atomic flag also publishes the plain pointers that serve sets in the
    // other thread.
    explicit FakePortal(const std::string& address, std::uint32_t scheme) : _scheme(scheme) {
        _thread = std::thread([this, address] { serve(address); });
        while (!_ready) std::this_thread::yield();
    }
    ~FakePortal() {
        g_main_context_invoke(_context, [](void* loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        }, _loop);
        // serve still uses the members while it cleans up after its loop, so they may go only
        // after the thread has ended.
        _thread.join();
    }
    // The value is stored before the signal is sent, so a client that reacts by calling Read gets
    // the new scheme too. The signal is emitted from a callback invoked on the portal's context,
    // where its connection is used.
    void announce(std::uint32_t scheme) {
        _scheme = scheme;
        g_main_context_invoke(_context, [](void* self) -> gboolean {
            auto* portal = static_cast<FakePortal*>(self);
            g_dbus_connection_emit_signal(portal->_bus, nullptr, "/org/freedesktop/portal/desktop",
                                          "org.freedesktop.portal.Settings", "SettingChanged",
                                          g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                                        g_variant_new_uint32(portal->_scheme)),
                                          nullptr);
            g_dbus_connection_flush_sync(portal->_bus, nullptr, nullptr);
            return G_SOURCE_REMOVE;
        }, this);
    }

private:
    // Runs on the portal's thread for the whole life of the object and releases there what it
    // created.
    void serve(const std::string& address) {
        _context = g_main_context_new();
        // GDBus delivers method calls to the context that was the thread's default when the object
        // was registered, so this must come before the registration; otherwise Read would wait for
        // a loop that nobody runs here.
        g_main_context_push_thread_default(_context);
        _loop = g_main_loop_new(_context, FALSE);
        _bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.portal.Settings'><method name='Read'>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='v' direction='out'/>"
            "</method><signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
            "</interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable = {&FakePortal::onCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so nobody can find the name and
        // then get an unknown object.
        g_dbus_connection_register_object(_bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            _bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        if (owned) g_variant_unref(owned);
        _ready = true;
        g_main_loop_run(_loop);
        g_dbus_node_info_unref(node);
        g_object_unref(_bus);
        g_main_loop_unref(_loop);
        g_main_context_pop_thread_default(_context);
        g_main_context_unref(_context);
    }
    static void onCall(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
                       GDBusMethodInvocation* invocation, void* self) {
        // Older portals wrap the value in one more variant, as this one does.
        auto* portal = static_cast<FakePortal*>(self);
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(portal->_scheme))));
    }

    // Written by the test's thread in announce and read by the portal's thread when it answers a
    // call, hence atomic.
    std::atomic<std::uint32_t> _scheme;
    std::atomic<bool> _ready{false};
    GMainContext* _context = nullptr;
    GMainLoop* _loop = nullptr;
    GDBusConnection* _bus = nullptr;
    std::thread _thread;
};

// Gives each test a bus of its own, so a portal of the real desktop cannot answer, and a client
// connection apart from the one FakePortal opens.
class PortalColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateBus::available()) GTEST_SKIP() << "needs dbus-daemon";
        _private = std::make_unique<PrivateBus>();
        _address = _private->address();
        ASSERT_FALSE(_address.empty()) << "dbus-daemon gave no address";
        _bus = g_dbus_connection_new_for_address_sync(
            _address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        ASSERT_NE(_bus, nullptr);
    }
    // Also runs when SetUp skipped or failed, hence the check for a connection. The connection is
    // closed while its bus is still there.
    void TearDown() override {
        if (_bus) {
            g_dbus_connection_close_sync(_bus, nullptr, nullptr);
            g_object_unref(_bus);
        }
        _private.reset();
    }
    std::unique_ptr<PrivateBus> _private;
    std::string _address;
    GDBusConnection* _bus = nullptr;
};

// Follows the three answers: 1 is dark, 2 is not dark and 0 gives no value. Waiting for the change
// count before each check is needed because the signal comes from another thread through the bus.
TEST_F(PortalColorSchemeTest, ThePortalsSchemeAndItsChanges) {
    FakePortal portal(_address, 1);
    PortalColorScheme scheme(_bus);
    ASSERT_TRUE(scheme.prefersDark().has_value());
    EXPECT_TRUE(*scheme.prefersDark());
    int changes = 0;
    scheme.setChangeHandler([&] { ++changes; });

    portal.announce(2);
    ASSERT_TRUE(pumpUntil([&] { return changes == 1; }, 5));
    // Compared as an optional, so that a definite false is told apart from no answer, which a
    // plain test for not dark would accept.
    EXPECT_EQ(scheme.prefersDark(), std::optional<bool>(false));
    portal.announce(0);  // no preference: the next source decides
    ASSERT_TRUE(pumpUntil([&] { return changes == 2; }, 5));
    EXPECT_FALSE(scheme.prefersDark().has_value());
}

// Nobody owns the portal's name on this bus, so the blocking question at the start fails and has
// to end as no answer instead of as light.
TEST_F(PortalColorSchemeTest, NoPortalGivesNoAnswer) {
    PortalColorScheme scheme(_bus);
    EXPECT_FALSE(scheme.prefersDark().has_value());
}

}  // namespace
}  // namespace lumo
