#pragma once
// The commands on the application under the pointer (the grid's selection):
// the contextual menu and everything in it, and the Shift-click edits. The
// catalog and the application record do the work; the grid shows a puff where
// an icon leaves the group, and the alerts when the app remover cannot be used.

#include <optional>
#include <string>

#include "catalog/LMApp.h"
#include "platform/Menus.h"
#include "support/Geometry.h"

namespace lumo {

class Alerts;
class IconViewHost;
class LMIconView;
class Preferences;

class GridCommands {
public:
    // Everything handed in must outlive the commands.
    GridCommands(LMIconView& view, IconViewHost& host, MenuPresenter& menus, Alerts& alerts, Preferences& userDefaults);

    // The menu for the selected application ("Contextual Menu"); empty when the
    // selection holds none.
    Menu contextualMenu();
    // Pops the menu up at a point of the view and runs the chosen command.
    void popUpContextualMenu(Point viewPoint);

    // Each command acts on the application at the selection and does nothing without one.
    // `clickPoint` (view coordinates) is where a Shift-click was released: the puff shows
    // there; without it, at the centre of the selected cell.
    void showAppInFinder();
    void includeSelectedApp(std::optional<Point> clickPoint = std::nullopt);
    void excludeSelectedApp(std::optional<Point> clickPoint = std::nullopt);
    void addSelectedAppToUser();
    void addSelectedAppToUserNewGroup();
    void removeSelectedAppFromUser();
    void showSelectedApp();
    void hideSelectedApp();
    void quitSelectedApp();
    void sendAppForDeletion();

    // Shift-click on `app`: the favourites lose it, the other groups include or exclude it;
    // the Running group only redraws.
    void shiftClick(const LMAppRef& app, Point clickPoint);

private:
    LMAppRef selectedApp() const;
    bool isExcluded(const LMAppRef& app) const;
    bool isFavorite(const LMAppRef& app) const;
    bool isRunning(const LMAppRef& app) const;
    bool showsExcluded() const;
    void redrawApp(const LMAppRef& app);
    void showPoof(std::optional<Point> clickPoint);
    void addEditingItems(Menu& menu, const LMAppRef& app);
    void addProcessItems(Menu& menu, const LMAppRef& app);

    LMIconView& _view;
    IconViewHost& _host;
    MenuPresenter& _menus;
    Alerts& _alerts;
    Preferences& _userDefaults;
};

}  // namespace lumo
