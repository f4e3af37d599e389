// The contextual menu of an icon: its entries depend on the group shown and on
// the application's state (excluded, a favourite, running, visible).

#include "grid/GridCommands.h"
#include "grid/LMIconView.h"
#include "support/Log.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
// The actions passed in capture the GridCommands object, so a menu must not be used after that
// object is gone. They hold no application: each looks up the selection again when it runs.
MenuItem item(const char* title, std::function<void()> action) {
    MenuItem entry;
    entry.title = title;
    entry.action = std::move(action);
    return entry;
}

void addSeparatorIfNotEmpty(Menu& menu) {
    if (!menu.empty()) menu.push_back(MenuItem::separatorItem());
}
}  // namespace

// In the favourites the entries concern only the favourites list and the function returns early.
// In other groups either Include or Exclude appears, and the two Add Favorite entries follow only
// if the application is not yet a favourite.
void GridCommands::addEditingItems(Menu& menu, const LMAppRef& app) {
    const std::int64_t group = _view.groupShown();
    if (group == AppGroup::Favorites || group == AppGroup::FavoritesFlat) {
        menu.push_back(item("Move to New Group", [this] { addSelectedAppToUserNewGroup(); }));
        menu.push_back(item("Remove Favorite", [this] { removeSelectedAppFromUser(); }));
        return;
    }
    // No click point is passed, so a puff shows at the centre of the selected cell and not where
    // the menu was opened.
    if (isExcluded(app)) menu.push_back(item("Include", [this] { includeSelectedApp(); }));
    else menu.push_back(item("Exclude", [this] { excludeSelectedApp(); }));
    if (isFavorite(app)) return;
    menu.push_back(MenuItem::separatorItem());
    menu.push_back(item("Add Favorite", [this] { addSelectedAppToUser(); }));
    menu.push_back(item("Add Favorite in New Group", [this] { addSelectedAppToUserNewGroup(); }));
}

// Adds its own leading separator, and only after the running test, so an application that is not
// running leaves no stray line at the end of the menu.
void GridCommands::addProcessItems(Menu& menu, const LMAppRef& app) {
    if (!isRunning(app)) return;
    menu.push_back(MenuItem::separatorItem());
    if (app->isVisible()) menu.push_back(item("Hide", [this] { hideSelectedApp(); }));
    else menu.push_back(item("Show", [this] { showSelectedApp(); }));
    menu.push_back(item("Quit", [this] { quitSelectedApp(); }));
}

Menu GridCommands::contextualMenu() {
    Menu menu;
    const LMAppRef app = selectedApp();
    // With nothing selected there is nothing to offer: no menu rather than an entry that does nothing.
    if (!app) return menu;
    addEditingItems(menu, app);
    addSeparatorIfNotEmpty(menu);
    menu.push_back(item("Show in File Manager", [this] { showAppInFinder(); }));
    const std::string removerName = _userDefaults.stringForKey(kAppRemoverNameKey);
    // The remover entry needs a stored name, since the name is its title, and is left out of the
    // Running group. Whether the remover can be found is checked only when the command runs.
    if (!removerName.empty() && _view.groupShown() != AppGroup::Running) {
        menu.push_back(MenuItem::separatorItem());
        MenuItem send = item("", [this] { sendAppForDeletion(); });
        send.title = formatString("Send to %s", removerName.c_str());
        menu.push_back(std::move(send));
    }
    addProcessItems(menu, app);
    return menu;
}

void GridCommands::popUpContextualMenu(Point viewPoint) {
    const Menu menu = contextualMenu();
    // The menu is built in full before the point, given in view coordinates, is converted for the
    // presenter.
    if (!menu.empty()) _menus.popUpMenu(menu, _host.convertToScreen(viewPoint));
}

}  // namespace lumo
