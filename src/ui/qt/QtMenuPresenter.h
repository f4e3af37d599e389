#pragma once
// Core menus shown as QMenu pop-ups.

#include "platform/Menus.h"

class QMenu;

namespace lumo {

class QtMenuPresenter : public MenuPresenter {
public:
    void popUpMenu(const Menu& menu, Point screenPoint) override;
};

// Fills `target` with `menu`'s items; an item's action runs when it is triggered.
void fillQMenu(QMenu& target, const Menu& menu);

}  // namespace lumo
