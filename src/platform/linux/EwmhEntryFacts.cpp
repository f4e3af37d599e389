#include "platform/linux/EwmhEntryFacts.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <string_view>

#include "platform/linux/XdgApplicationFolders.h"
#include "support/PathComponents.h"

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

// The interpreters by their plain names; versions ("python3.11", "lua5.4") are cut off.
constexpr std::string_view kInterpreters[] = {"sh",     "bash", "dash", "zsh",  "ksh", "csh",  "tcsh",  "fish",
                                              "python", "perl", "ruby", "node", "lua", "tclsh", "wish", "php",
                                              "env",    "java", "mono", "gjs",  "guile"};

bool hasOnlyExplicitClues(GDesktopAppInfo* info) {
    const char* executable = g_app_info_get_executable(G_APP_INFO(info));
    return g_desktop_app_info_get_nodisplay(info) || g_desktop_app_info_get_is_hidden(info) ||
           (executable && isScriptInterpreter(executable));
}

EntryFacts factsOf(GDesktopAppInfo* info, const char* id) {
    const char* file = g_desktop_app_info_get_filename(info);
    const char* wmClass = g_desktop_app_info_get_startup_wm_class(info);
    return {id, file, wmClass ? wmClass : "", programPath(g_app_info_get_executable(G_APP_INFO(info))),
            programPath(stringKey(info, "TryExec").c_str()), hasOnlyExplicitClues(info)};
}

}  // namespace

bool isScriptInterpreter(const std::string& program) {
    std::string name = lastPathComponent(program);
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '.')) name.pop_back();
    return std::find(std::begin(kInterpreters), std::end(kInterpreters), name) != std::end(kInterpreters);
}

// One entry at a time: listing them all at once through GIO holds every parsed entry
// together, megabytes with thousands installed, and the heap keeps those pages.
std::vector<EntryFacts> loadEntryFacts() {
    const std::vector<std::string> ids = XdgApplicationFolders().desktopFileIds();
    std::vector<EntryFacts> facts;
    facts.reserve(ids.size());  // grown by doubling, it would hold two copies at its peak
    for (const std::string& id : ids) {
        GDesktopAppInfo* info = g_desktop_app_info_new(id.c_str());
        if (!info) continue;
        if (g_desktop_app_info_get_filename(info)) facts.push_back(factsOf(info, id.c_str()));
        g_object_unref(info);
    }
    return facts;
}

}  // namespace lumo
