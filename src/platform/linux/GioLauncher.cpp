#include "platform/linux/GioLauncher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/LaunchChildWatch.h"
#include "platform/linux/LaunchDocuments.h"
#include "platform/linux/LaunchOutput.h"

namespace lumo {

namespace {

LaunchResult notFound(const std::string& message) {
    return {LaunchStatus::NotFound, GioLauncher::kNotFoundCode, message};
}

LaunchResult failed(long code, const std::string& message) {
    return {LaunchStatus::Failed, code == 0 ? -1 : code, message};
}

// The launched program starts a session of its own, so that a signal meant for
// Lumo's terminal or process group (Ctrl-C, a closed terminal) does not end it.
void detachFromLumo(gpointer) {
    ::setsid();
}

void rememberPid(GDesktopAppInfo*, GPid pid, gpointer pids) {
    static_cast<std::vector<GPid>*>(pids)->push_back(pid);
}

// The startup notification id GIO gave each process it started.
using StartupIds = std::vector<std::pair<GPid, std::string>>;

void rememberStartupId(GAppLaunchContext*, GAppInfo*, GVariant* platformData, gpointer ids) {
    gint32 pid = 0;
    const char* id = nullptr;
    g_variant_lookup(platformData, "pid", "i", &pid);
    if (g_variant_lookup(platformData, "startup-notification-id", "&s", &id) && id)
        static_cast<StartupIds*>(ids)->emplace_back(pid, id);
}

std::string startupIdOf(const StartupIds& ids, GPid pid) {
    for (const auto& [launched, id] : ids)
        if (launched == pid) return id;
    return {};
}

bool isDBusActivated(GDesktopAppInfo* info) {
    return g_desktop_app_info_get_boolean(info, "DBusActivatable");
}

// GIO's own check of the Exec program happens when the entry is read; the
// program may have gone since.
bool programIsMissing(GDesktopAppInfo* info) {
    const char* executable = g_app_info_get_executable(G_APP_INFO(info));
    if (!executable || !*executable) return !isDBusActivated(info);
    char* found = g_find_program_in_path(executable);
    const bool missing = found == nullptr;
    g_free(found);
    return missing && !isDBusActivated(info);
}

GList* uriList(const std::vector<std::string>& uris) {
    GList* list = nullptr;
    for (auto it = uris.rbegin(); it != uris.rend(); ++it) list = g_list_prepend(list, g_strdup(it->c_str()));
    return list;
}

bool isNotFoundError(const GError* error) {
    return (error->domain == G_SPAWN_ERROR && error->code == G_SPAWN_ERROR_NOENT) ||
           (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NOT_FOUND);
}

}  // namespace

GioLauncher::GioLauncher(ContextFactory contextFactory) : _contextFactory(std::move(contextFactory)) {}

LaunchResult GioLauncher::launch(const std::string& entryPath, const std::vector<std::string>& documents) const {
    std::error_code ec;
    if (entryPath.empty() || !std::filesystem::is_regular_file(entryPath, ec))
        return notFound("no application at " + entryPath);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryPath.c_str());
    if (!info) {
        // GIO refuses entries whose Exec or TryExec program is not installed,
        // and entries that are no application: neither can be launched, and a
        // rescan puts the catalog right.
        return notFound("no application can be started from " + entryPath);
    }
    LaunchResult result = launchInfo(info, documents);
    g_object_unref(info);
    return result;
}

LaunchResult GioLauncher::launchInfo(GDesktopAppInfo* info, const std::vector<std::string>& documents) const {
    if (programIsMissing(info)) return notFound("the application's program is not installed");
    LaunchDocuments docs = launchDocumentsFor(documents);
    GList* uris = uriList(docs.uris);
    GAppLaunchContext* context = _contextFactory ? _contextFactory() : nullptr;
    if (!context) context = g_app_launch_context_new();
    std::vector<GPid> pids;
    StartupIds startupIds;
    g_signal_connect(context, "launched", G_CALLBACK(rememberStartupId), &startupIds);
    GError* error = nullptr;
    // The application's output goes to the journal (or nowhere), not into Lumo's log.
    const char* file = g_desktop_app_info_get_filename(info);
    const int output = openLaunchOutput(launchOutputIdentifier(file ? file : ""));
    const gboolean launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
        info, uris, context, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), detachFromLumo,
        nullptr, rememberPid, &pids, -1, output, output, &error);
    if (output >= 0) ::close(output);
    g_list_free_full(uris, g_free);

    LaunchResult result;
    if (!launched) {
        result = isNotFoundError(error) ? notFound(error->message) : failed(error ? error->code : -1, error ? error->message : "");
        g_clear_error(&error);
    }
    for (GPid pid : pids) {
        if (awaitProgramStart(pid) != ChildStart::ProgramNotFound) continue;
        if (result.ok()) result = notFound("the application's program could not be started");
        // Ends the launch feedback at once instead of at its timeout.
        const std::string id = startupIdOf(startupIds, pid);
        if (!id.empty()) g_app_launch_context_launch_failed(context, id.c_str());
    }
    g_signal_handlers_disconnect_by_data(context, &startupIds);
    g_object_unref(context);
    return result;
}

}  // namespace lumo
