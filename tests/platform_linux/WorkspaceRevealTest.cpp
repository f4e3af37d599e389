// Revealing a file: the file manager's D-Bus interface when one serves it
// (a fake one on a private bus here), else the folder opened with the default
// application for folders (a recording fixture), and never for a missing item.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "fixtures/PrivateBus.h"
#include "fixtures/workspace/WorkspaceDesktop.h"
#include "platform/linux/GioFileManager.h"

namespace lumo {
namespace {

using testing::pumpUntil;
using testing::ScopedEnv;
using testing::WorkspaceDesktop;
using testing::PrivateBus;

// The argument types here and the format string in onCall must agree. GDBus checks incoming calls
// against this description, so onCall can unpack the parameters without checking their type.
constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
    "<arg type='s' name='startupId' direction='in'/></method>"
    "</interface></node>";

// Serves org.freedesktop.FileManager1 on the bus and keeps what it was asked.
class FakeFileManager {
public:
    // Registers the object before asking for the name, so that whoever finds the name on the bus
    // also finds the object behind it. A failed step leaves ready() false instead of throwing.
    explicit FakeFileManager(const char* address) {
        auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        // A connection of its own, apart from the shared session connection, makes the fake a
        // separate client of the bus, as a real file manager would be.
        _bus = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
        if (!_bus) return;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeFileManager::onCall, nullptr, nullptr, {}};
        _registration = g_dbus_connection_register_object(_bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                                          &vtable, this, nullptr, nullptr);
        // The registration holds its own reference to the interface description, so the parsed
        // node can go.
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            // Only the answer 1 counts as owning the name; with any other answer, or none, the
            // tests stop at ready().
            _owned = result == 1;
            g_variant_unref(reply);
        }
    }
    // The registration points to this object, so it is removed before the connection is released.
    // Both steps are skipped for what the constructor did not get.
    ~FakeFileManager() {
        if (_registration) g_dbus_connection_unregister_object(_bus, _registration);
        if (_bus) g_object_unref(_bus);
    }

    bool ready() const { return _owned; }
    // Sends the replies still queued, before the connection goes.
    void flush() { g_dbus_connection_flush_sync(_bus, nullptr, nullptr); }
    const std::vector<std::vector<std::string>>& calls() const { return _calls; }

private:
    // GDBus calls this from the main loop of the thread that registered the object, here the
    // test's own thread. The call list therefore needs no lock, and it grows only while that loop
    // runs.
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        std::vector<std::string> uris;
        GVariantIter* iter = nullptr;
        const char* startup = nullptr;
        // The iterator is allocated and must be freed below. The strings are borrowed from the
        // parameters, so they are copied into the vector.
        g_variant_get(parameters, "(as&s)", &iter, &startup);
        const char* uri = nullptr;
        while (g_variant_iter_next(iter, "&s", &uri)) uris.emplace_back(uri);
        g_variant_iter_free(iter);
        if (std::string(method) == "ShowItems") static_cast<FakeFileManager*>(self)->_calls.push_back(uris);
        // The method has no output arguments, so the reply is empty. Returning a value also gives
        // up the invocation, which must not be used afterwards.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GDBusConnection* _bus = nullptr;
    guint _registration = 0;
    bool _owned = false;
    std::vector<std::vector<std::string>> _calls;
};

// Reveals one item and watches both ways it can go: the call list of the fake file manager and the
// records of the application that opens folders. By default no session bus can be reached; a test
// that wants one calls startBus(), and TearDown() stops it.
class WorkspaceRevealTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop.gioUsesTree()) GTEST_SKIP() << "GLib read other XDG folders earlier in this process; run alone";
        desktop.clearRecords("record-folder");
        // Spaces in both the folder and the file name make the difference between a plain path and
        // an escaped URI visible.
        item = desktop.write("reveal/a folder/the item.txt", "x");
        folder = desktop.file("reveal/a folder");
    }

    // A private session bus, named in DBUS_SESSION_BUS_ADDRESS.
    void startBus() {
        bus = std::make_unique<PrivateBus>();
        // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_FALSE(bus->address().empty()) << "dbus-daemon gave no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        // GIO's launches use the shared session bus connection, which ends the
        // process when its bus goes away; the test's bus goes with the test.
        sharedBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (sharedBus) g_dbus_connection_set_exit_on_close(sharedBus, FALSE);
    }

    void stopBus() {
        // Removing the address along with the bus keeps a later reveal from trying a bus that has
        // ended. Calling this without a started bus does no harm.
        bus.reset();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void TearDown() override {
        stopBus();
        if (sharedBus) g_object_unref(sharedBus);
    }

    WorkspaceDesktop& desktop = WorkspaceDesktop::shared();
    // Without an address in the environment GIO looks for a bus socket in this folder, so it is
    // pointed at one without a bus; otherwise the tests could reach the session bus of the
    // machine. It uses `desktop`, which must be declared first.
    ScopedEnv runtime{"XDG_RUNTIME_DIR", desktop.file("runtime-without-bus")};
    ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", ""};
    std::unique_ptr<PrivateBus> bus;
    GDBusConnection* sharedBus = nullptr;
    std::string item, folder;
};

TEST_F(WorkspaceRevealTest, FileManagerOnTheBusShowsTheItemItself) {
    if (!PrivateBus::available()) GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_NO_FATAL_FAILURE(startBus());
    FakeFileManager fileManager(bus->address().c_str());
    ASSERT_TRUE(fileManager.ready());

    EXPECT_TRUE(GioFileManager::reveal(item).ok());

    // The fake answers from this thread's main loop, so the loop may still have to run before the
    // call is recorded.
    ASSERT_TRUE(pumpUntil([&] { return !fileManager.calls().empty(); }));
    fileManager.flush();
    EXPECT_EQ(fileManager.calls()[0], std::vector<std::string>{"file://" + desktop.file("reveal/a%20folder/the%20item.txt")});
    EXPECT_TRUE(desktop.records("record-folder").empty()) << "the folder is not opened as well";
}

TEST_F(WorkspaceRevealTest, WithoutAFileManagerTheFolderIsOpened) {
    struct Case {
        const char* what;
        bool withBus;
    } cases[] = {{"no bus at all", false}, {"a bus without a file manager", true}};
    for (const auto& c : cases) {
        desktop.clearRecords("record-folder");
        // Leaves out only the case that needs dbus-daemon; the case without any bus is still
        // tested.
        if (c.withBus && !PrivateBus::available()) continue;
        if (c.withBus) {
            ASSERT_NO_FATAL_FAILURE(startBus());
        }

        EXPECT_TRUE(GioFileManager::reveal(item).ok()) << c.what;

        EXPECT_TRUE(pumpUntil([&] { return desktop.records("record-folder").size() == 1; })) << c.what;
        // One process with one argument, the folder as a plain path: not the item, and not a URI.
        EXPECT_EQ(desktop.records("record-folder"), (std::vector<std::vector<std::string>>{{folder}})) << c.what;
        // Each case ends without a bus, whichever way it started.
        stopBus();
    }
}

TEST_F(WorkspaceRevealTest, MissingItemIsNotRevealed) {
    const std::string missing = desktop.file("reveal/not-there.txt");
    const OpenResult result = GioFileManager::reveal(missing);
    EXPECT_EQ(result.status, OpenStatus::Failed);
    // The search is for the whole path, so a reason that gives only the file name would not pass.
    EXPECT_NE(result.reason.find(missing), std::string::npos) << "the reason names the item: " << result.reason;
    EXPECT_EQ(GioFileManager::reveal("").status, OpenStatus::Failed);
    EXPECT_TRUE(desktop.records("record-folder").empty());
}

}  // namespace
}  // namespace lumo
