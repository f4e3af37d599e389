#pragma once
// A menu presenter and alerts for tests: they record what was shown and answer
// as the test says, as a user choosing an item or a button would.

#include <string>
#include <vector>

#include "platform/Alerts.h"
#include "platform/Menus.h"

namespace lumo::testing {

// A menu's titles in order, "-" for a separator.
inline std::vector<std::string> menuTitles(const Menu& menu) {
    std::vector<std::string> titles;
    for (const MenuItem& item : menu) titles.push_back(item.separator ? "-" : item.title);
    return titles;
}

class FakeMenuPresenter : public MenuPresenter {
public:
    // ---- set by the test: the title of the item to choose; empty closes the menu ----
    std::string choose;

    // ---- recorded ----
    std::vector<Menu> shown;
    std::vector<Point> points;

    void popUpMenu(const Menu& menu, Point screenPoint) override {
        shown.push_back(menu);
        points.push_back(screenPoint);
        for (const MenuItem& item : menu)
            if (!item.separator && item.title == choose && item.enabled && item.action) item.action();
    }
};

class FakeAlerts : public Alerts {
public:
    int answer = 0;
    std::vector<Alert> shown;

    int runModal(const Alert& alert) override {
        shown.push_back(alert);
        return answer;
    }
};

}  // namespace lumo::testing
