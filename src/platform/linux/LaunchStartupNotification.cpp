/*
 * Announces launches to the X11 desktop through a GObject subclass of GIO's launch context. GIO
 * calls startupNotifyId() before it starts a program; that makes an id, broadcasts "new" and
 * returns the id, and launchFailed() later broadcasts "remove" with the same id. Each broadcast
 * opens and closes its own X connection, so the only state launches share is the atomic counter
 * behind the ids.
 */
#include "platform/linux/LaunchStartupNotification.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// GObject needs the parent struct as the first member here and in the class struct, since it
// treats pointers to either as pointers to the parent.
struct LumoLaunchContext {
    GAppLaunchContext parent;
};
struct LumoLaunchContextClass {
    GAppLaunchContextClass parent_class;
};

// The 0 asks the server to create the atom if it does not exist yet. XCB_NONE comes back when
// there is no reply.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Sends the message to every client listening on the root window, in pieces
// of 20 bytes (the first under _NET_STARTUP_INFO_BEGIN), NUL-terminated.
void broadcast(const std::string& message) {
    if (!std::getenv("DISPLAY")) return;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the failed connection must be released
    // too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from DISPLAY: ":0.1" gives 1, so one screen is skipped and the
    // second one's root is used.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t begin = internAtom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(c, "_NET_STARTUP_INFO");
    // This window is never mapped. Its id in each event tells listeners which pieces belong to the
    // same message.
    const xcb_window_t sender = xcb_generate_id(c);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    const std::string bytes = message + '\0';
    // A message of 45 characters is 46 bytes with its NUL and goes out as 20, 20 and 6. The zeroed
    // event pads the last piece.
    for (size_t offset = 0; offset < bytes.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.data() + offset, std::min<size_t>(20, bytes.size() - offset));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(c, sender);
    // A round trip, so that everything reached the server before the connection goes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

std::string newStartupId(GAppInfo* info) {
    // Atomic because launches may run on several threads; it keeps ids apart within one process,
    // as pid and host do between processes.
    static std::atomic<unsigned> sequence{0};
    char host[128] = {};
    ::gethostname(host, sizeof host - 1);
    // An application without an id is called "app".
    std::string name = g_app_info_get_id(info) ? g_app_info_get_id(info) : "app";
    std::replace(name.begin(), name.end(), ' ', '_');
    return "lumo-" + std::to_string(::getpid()) + "-" + host + "-" + name + "-" + std::to_string(++sequence);
}

// GIO asks only for entries that declare StartupNotify=true.
char* startupNotifyId(GAppLaunchContext*, GAppInfo* info, GList*) {
    // A null answer means no startup id and no message. The type check also guards the cast to
    // GDesktopAppInfo below.
    if (!std::getenv("DISPLAY") || !G_IS_DESKTOP_APP_INFO(info)) return nullptr;
    const std::string id = newStartupId(info);
    std::vector<std::pair<std::string, std::string>> fields = {{"ID", id}, {"SCREEN", "0"}};
    if (const char* name = g_app_info_get_name(info)) {
        fields.push_back({"NAME", name});
        fields.push_back({"DESCRIPTION", std::string("Starting ") + name});
    }
    if (const char* program = g_app_info_get_executable(info)) fields.push_back({"BIN", program});
    GDesktopAppInfo* entry = G_DESKTOP_APP_INFO(info);
    if (const char* wmClass = g_desktop_app_info_get_startup_wm_class(entry)) fields.push_back({"WMCLASS", wmClass});
    if (const char* file = g_desktop_app_info_get_filename(entry)) fields.push_back({"APPLICATION_ID", file});
    broadcast(lumo::startupMessage("new", fields));
    // GIO takes ownership and releases the string with g_free, hence the GLib copy.
    return g_strdup(id.c_str());
}

void launchFailed(GAppLaunchContext*, const char* startupNotifyId) {
    // Without an id nothing was announced, so there is nothing to take back.
    if (startupNotifyId && *startupNotifyId) broadcast(lumo::startupMessage("remove", {{"ID", startupNotifyId}}));
}

}  // namespace

// Defines lumo_launch_context_get_type() and expects init and class_init functions under exactly
// these names.
G_DEFINE_TYPE(LumoLaunchContext, lumo_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

static void lumo_launch_context_init(LumoLaunchContext*) {}

static void lumo_launch_context_class_init(LumoLaunchContextClass* klass) {
    GAppLaunchContextClass* context = G_APP_LAUNCH_CONTEXT_CLASS(klass);
    // Set once for the class, replacing the handlers inherited from the parent context.
    context->get_startup_notify_id = startupNotifyId;
    context->launch_failed = launchFailed;
}

namespace lumo {

// The caller owns the returned reference.
GAppLaunchContext* newStartupNotifyingContext() {
    return G_APP_LAUNCH_CONTEXT(g_object_new(lumo_launch_context_get_type(), nullptr));
}

std::string startupMessage(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string text = kind + ":";
    for (const auto& [key, value] : fields) {
        text += " " + key + "=\"";
        for (char c : value) {
            // The value a"b under NAME becomes NAME="a\"b", so a quote inside a value cannot end
            // it early.
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += "\"";
    }
    return text;
}

}  // namespace lumo
