#pragma once
// The controller's desktop services as fakes: a hot key that can be pressed and
// refused, a modifier tap that can be fed flags, login items that can fail.

#include <string>
#include <utility>
#include <vector>

#include "platform/HotKeys.h"
#include "platform/LoginItems.h"
#include "platform/ModifierTap.h"

namespace lumo::testing {

class FakeHotKeys : public HotKeys {
public:
    void setHandler(Handler h) override { handler = std::move(h); }
    HotKeyRegistration registerHotKey(int keyCode, int modifiers) override {
        registrations.push_back({keyCode, modifiers});
        registered = refusal.ok();
        return refusal;
    }
    void unregisterHotKey() override { registered = false; }
    bool isRegistered() const override { return registered; }
    void press() { handler(); }

    Handler handler;
    bool registered = false;
    HotKeyRegistration refusal;  // what the desktop answers; registered by default
    std::vector<std::pair<int, int>> registrations;
};

class FakeModifierTap : public ModifierTap {
public:
    bool isAvailable() const override { return available; }
    void setHandler(Handler h) override { handler = std::move(h); }
    void enable() override {
        enabled = true;
        ++enables;
    }
    void disable() override { enabled = false; }
    bool isEnabled() const override { return enabled; }
    // What the desktop reports; a disabled tap reports nothing.
    void change(std::uint64_t flags) {
        if (enabled && handler) handler(flags);
    }

    bool available = true;
    bool enabled = false;
    int enables = 0;
    Handler handler;
};

class FakeLoginItems : public LoginItems {
public:
    bool startsAtLogin() const override { return starts; }
    LoginItemResult setStartsAtLogin(bool start) override {
        requests.push_back(start);
        if (!failure.empty()) return {false, failure};
        starts = start;
        return {};
    }

    bool starts = false;
    std::string failure;  // non-empty: every change fails with this message
    std::vector<bool> requests;
};

}  // namespace lumo::testing
