#include "platform/linux/EwmhEntryFacts.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <filesystem>

namespace lumo {

namespace {

// The real path of a program as the kernel would report it for its process.
std::string programPath(const char* program) {
    if (!program || !*program) return {};
    char* found = g_find_program_in_path(program);
    if (!found) return {};
    std::error_code ec;
    std::string real = std::filesystem::canonical(found, ec).string();
    g_free(found);
    return ec ? std::string() : real;
}

std::string stringKey(GDesktopAppInfo* info, const char* key) {
    char* value = g_desktop_app_info_get_string(info, key);
    std::string result = value ? value : "";
    g_free(value);
    return result;
}

}  // namespace

std::vector<EntryFacts> loadEntryFacts() {
    std::vector<EntryFacts> facts;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        if (!G_IS_DESKTOP_APP_INFO(item->data)) continue;
        GDesktopAppInfo* info = G_DESKTOP_APP_INFO(item->data);
        const char* id = g_app_info_get_id(G_APP_INFO(info));
        const char* file = g_desktop_app_info_get_filename(info);
        if (!id || !file) continue;
        const char* wmClass = g_desktop_app_info_get_startup_wm_class(info);
        facts.push_back({id, file, wmClass ? wmClass : "", programPath(g_app_info_get_executable(G_APP_INFO(info))),
                         programPath(stringKey(info, "TryExec").c_str())});
    }
    g_list_free_full(all, g_object_unref);
    return facts;
}

}  // namespace lumo
