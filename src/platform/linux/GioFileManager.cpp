/*
 * Shows an item by trying the session bus first and the default folder application second. reveal
 * checks that the item exists, turns its path into a URI and passes it to showItemsOverDBus; only
 * when that finds no bus or no file manager service does openContainingFolder run. The bus queries
 * block with a time limit, while the request to show the item is sent without waiting for its
 * outcome.
 */
#include "platform/linux/GioFileManager.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>

#include "platform/linux/DefaultApplication.h"
#include "support/Log.h"

namespace lumo {

namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr int kBusQueryTimeoutMs = 1000;

// The session bus, if one runs. Never starts one: without an address GIO would
// launch a bus of its own (dbus-launch) that outlives Lumo.
GDBusConnection* sessionBus() {
    // An empty variable counts as unset. The socket in the runtime folder is then tried, but only
    // if it exists.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string chosen = address ? address : "";
    if (chosen.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ec;
        if (runtime && std::filesystem::exists(std::string(runtime) + "/bus", ec)) chosen = "unix:path=" + std::string(runtime) + "/bus";
    }
    if (chosen.empty()) return nullptr;
    // Opened by address, the connection has to log in as a client and register with the bus daemon
    // itself, which these two flags request.
    auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    // The caller owns the new connection and must unref it; null means connecting failed.
    return g_dbus_connection_new_for_address_sync(chosen.c_str(), flags, nullptr, nullptr, nullptr);
}

// On success the caller owns the reply in result; on failure result is null and there is nothing
// to free. A floating arguments variant is consumed by the call.
bool busCall(GDBusConnection* bus, const char* method, GVariant* arguments, GVariant** result) {
    *result = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, kBusQueryTimeoutMs,
                                          nullptr, nullptr);
    return *result != nullptr;
}

// Someone serves the file manager interface now, or the bus can start one.
bool fileManagerAvailable(GDBusConnection* bus) {
    GVariant* reply = nullptr;
    gboolean owned = FALSE;
    // A failed query leaves owned at FALSE, so the search goes on to the names the bus can start.
    if (busCall(bus, "NameHasOwner", g_variant_new("(s)", kFileManagerName), &reply)) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    bool available = owned;
    if (available || !busCall(bus, "ListActivatableNames", nullptr, &reply)) return available;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    // "&s" lends a string that belongs to the reply, so the reply is released only after the loop.
    const char* name = nullptr;
    while (!available && g_variant_iter_next(names, "&s", &name)) available = std::string(name) == kFileManagerName;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return available;
}

// Runs when the reply or an error arrives, long after reveal may have returned, so a failure can
// only be logged.
void showItemsFinished(GObject* bus, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (reply) g_variant_unref(reply);
    if (error) {
        logFormat("The file manager could not show the item: %s", error->message);
        g_error_free(error);
    }
}

}  // namespace

OpenResult GioFileManager::reveal(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return OpenResult::failed("“" + path + "” is no longer there.");
    // The interface takes URIs, not paths; GFile does the escaping, such as a space to %20.
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    g_object_unref(file);
    const bool shownByFileManager = showItemsOverDBus(uri);
    g_free(uri);
    return shownByFileManager ? OpenResult::opened() : openContainingFolder(path);
}

// True means that a service was found and the request was sent, not that the item was shown.
bool GioFileManager::showItemsOverDBus(const std::string& uri) {
    GDBusConnection* bus = sessionBus();
    if (!bus) return false;
    const bool available = fileManagerAvailable(bus);
    if (available) {
        // Not waited for: a file manager started for this may take a while,
        // and Lumo's main thread must not hang on it.
        const char* uris[] = {uri.c_str(), nullptr};
        g_dbus_connection_call(bus, kFileManagerName, kFileManagerPath, kFileManagerName, "ShowItems",
                               g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                               showItemsFinished, nullptr);
    }
    // The pending call holds its own reference to the connection, so dropping this one does not
    // cancel it.
    g_object_unref(bus);
    return available;
}

OpenResult GioFileManager::openContainingFolder(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "notes.txt" has no parent part.
    if (folder.empty()) return OpenResult::failed("“" + path + "” is in no folder.");
    OpenResult result = openWithDefaultApplication(folder.string());
    if (result.status == OpenStatus::NoApplication)
        result.reason = "No file manager is running, and no application is set to open folders.";
    return result;
}

}  // namespace lumo
