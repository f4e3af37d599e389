/*
 * Asks the portal for the colour scheme once, then keeps the answer current from its change
 * signals. Both paths hand their variant to take(), which strips the wrapping and replaces the
 * stored preference. Only the signal path goes on to call the change handler, so the first answer
 * has to be fetched through prefersDark().
 */
#include "platform/linux/PortalColorScheme.h"
#include <cstdint>

namespace lumo {

namespace {
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr int kReadTimeoutMs = 500;  // a portal that hangs must not hold Lumo's start
constexpr std::uint32_t kDark = 1, kLight = 2;

// Read answers a variant inside a variant (older portals) or one variant; take the value out.
GVariant* unwrap(GVariant* value) {
    // Starts with a reference of its own, so the caller's value stays untouched and the result is
    // the caller's to unref, wrapped or not.
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* next = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = next;
    }
    return inner;
}
}  // namespace

PortalColorScheme::PortalColorScheme(GDBusConnection* bus) {
    _bus = bus ? static_cast<GDBusConnection*>(g_object_ref(bus)) : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!_bus) return;
    // Subscribing before the read leaves no gap in which a change could go unheard. The namespace
    // is matched against the signal's first argument, which keeps other settings' signals away.
    _subscription = g_dbus_connection_signal_subscribe(_bus, kPortal, kSettings, "SettingChanged", kPortalPath,
                                                       kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &PortalColorScheme::onSettingChanged, this, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(_bus, kPortal, kPortalPath, kSettings, "Read",
                                                  g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kReadTimeoutMs, nullptr, nullptr);
    // No portal running, an error or the timeout all end here: the preference stays empty, but a
    // later signal can still fill it.
    if (!reply) return;
    GVariant* value = g_variant_get_child_value(reply, 0);
    take(value);
    g_variant_unref(value);
    g_variant_unref(reply);
}

PortalColorScheme::~PortalColorScheme() {
    // The subscription holds a bare `this`, and the connection may live on with other users, so it
    // must go first.
    if (_subscription) g_dbus_connection_signal_unsubscribe(_bus, _subscription);
    if (_bus) g_object_unref(_bus);
}

void PortalColorScheme::take(GVariant* value) {
    GVariant* inner = unwrap(value);
    // A value of another type or number thus clears the earlier preference instead of leaving it
    // stale.
    _prefersDark.reset();
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        const std::uint32_t scheme = g_variant_get_uint32(inner);
        if (scheme == kDark) _prefersDark = true;
        else if (scheme == kLight) _prefersDark = false;
    }
    g_variant_unref(inner);
}

void PortalColorScheme::onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                         GVariant* parameters, void* self) {
    auto* scheme = static_cast<PortalColorScheme*>(self);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const char *space = nullptr, *key = nullptr;
    GVariant* value = nullptr;
    // The two strings point into `parameters`; only `value` is a new reference and needs the unref
    // below.
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    if (g_strcmp0(space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) {
        scheme->take(value);
        if (scheme->_changed) scheme->_changed();
    }
    g_variant_unref(value);
}

}  // namespace lumo
