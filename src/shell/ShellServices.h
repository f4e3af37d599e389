#pragma once
// The desktop services the controller uses; any of them may be missing (null),
// and the controller then does without what it offers.

namespace lumo {

class Alerts;
class HotKeys;
class LoginItems;
class ModifierTap;

struct ShellServices {
    HotKeys* hotKeys = nullptr;
    ModifierTap* modifierTap = nullptr;
    Alerts* alerts = nullptr;
    LoginItems* loginItems = nullptr;
};

}  // namespace lumo
