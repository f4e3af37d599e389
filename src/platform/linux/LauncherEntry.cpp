#include "platform/linux/LauncherEntry.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace lumo {

namespace {

// A session bus that runs: named by the environment, or the usual socket in the
// runtime folder. GIO would otherwise try to start one on the X display.
bool sessionBusIsThere() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::string(runtime) + "/bus", error);
}

}  // namespace

LauncherEntry::LauncherEntry(std::string desktopFileId)
    : _appURI("application://" + desktopFileId),
      _objectPath("/com/canonical/unity/launcherentry/" + std::to_string(std::hash<std::string>{}(desktopFileId) % 1000000000)) {}

LauncherEntry::~LauncherEntry() {
    if (_bus) g_object_unref(_bus);
}

GDBusConnection* LauncherEntry::bus() {
    if (_lookedForBus) return _bus;
    _lookedForBus = true;
    if (!sessionBusIsThere()) return nullptr;
    GError* error = nullptr;
    _bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error) g_error_free(error);
    return _bus;
}

bool LauncherEntry::update(double progress, bool visible) {
    GDBusConnection* connection = bus();
    if (!connection) return false;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(progress));
    g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(visible));
    GError* error = nullptr;
    gboolean sent = g_dbus_connection_emit_signal(connection, nullptr, _objectPath.c_str(),
                                                  "com.canonical.Unity.LauncherEntry", "Update",
                                                  g_variant_new("(sa{sv})", _appURI.c_str(), &properties), &error);
    if (error) g_error_free(error);
    // The signal is queued; a scan on the main thread would hold it until it ends.
    if (sent) g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    return sent;
}

}  // namespace lumo
