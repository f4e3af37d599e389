#pragma once
// The desktop's light or dark preference as the XDG desktop portal tells it
// (org.freedesktop.appearance color-scheme: 1 dark, 2 light, 0 no preference),
// read once at start and followed through the portal's SettingChanged signal.
// Without a session bus or a portal there is no answer.

#include <gio/gio.h>

#include <functional>
#include <optional>

namespace lumo {

class PortalColorScheme {
public:
    // `bus`: the session bus to use (tests); null: the user's own.
    explicit PortalColorScheme(GDBusConnection* bus = nullptr);
    ~PortalColorScheme();
    PortalColorScheme(const PortalColorScheme&) = delete;
    PortalColorScheme& operator=(const PortalColorScheme&) = delete;

    // True for dark, false for light; none when the portal gave no preference or runs not.
    std::optional<bool> prefersDark() const { return _prefersDark; }
    // Called on the main loop when the portal announces a new colour scheme.
    void setChangeHandler(std::function<void()> handler) { _changed = std::move(handler); }

private:
    static void onSettingChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                                 GVariant* parameters, void* self);
    void take(GVariant* value);

    GDBusConnection* _bus = nullptr;
    unsigned _subscription = 0;
    std::optional<bool> _prefersDark;
    std::function<void()> _changed;
};

}  // namespace lumo
