#pragma once
// Menus as the core builds them: a plain list of items, each with its title and
// the action it runs on the main loop. The desktop turns a list into a real pop-up
// menu (the gear button, the contextual menu of an icon, the tray item).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Geometry.h"

namespace lumo {

struct MenuItem {
    std::string title;
    std::function<void()> action;  // run on the main loop when the item is chosen
    bool enabled = true;           // a disabled item is shown dimmed and runs nothing
    bool checked = false;          // the check mark beside the title
    bool separator = false;        // a separator line; title and action are ignored
    std::vector<MenuItem> submenu{}; // non-empty: the item opens this submenu instead
    std::int64_t tag = 0;          // what a pop-up button's choice stands for (a key code...)

    static MenuItem separatorItem() {
        MenuItem item;
        item.separator = true;
        return item;
    }
};

using Menu = std::vector<MenuItem>;

class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;

    // Pops `menu` up with its top-left corner at `screenPoint` (screen coordinates,
    // origin bottom left, y up) and returns once it is closed, after the chosen
    // item's action has run. An empty menu shows nothing. Main thread only.
    virtual void popUpMenu(const Menu& menu, Point screenPoint) = 0;
};

}  // namespace lumo
