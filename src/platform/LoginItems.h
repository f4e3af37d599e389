#pragma once
// Starting Lumo when the user logs in.

#include <string>

namespace lumo {

struct LoginItemResult {
    bool ok = true;
    std::string message;  // when not ok: what went wrong, in words a user can act on
};

class LoginItems {
public:
    virtual ~LoginItems() = default;

    // Whether Lumo starts at login now, as the desktop has it. Main thread only.
    virtual bool startsAtLogin() const = 0;
    // Adds or removes Lumo; on failure nothing changed and the message says why.
    virtual LoginItemResult setStartsAtLogin(bool start) = 0;
};

}  // namespace lumo
