/*
 * Runs the grid's commands on whichever application sits at the view's selected coordinates when a
 * command runs. The application is looked up anew each time and not kept, so a caller has to set
 * the selection first, as GridClicks does before a Shift-click, a reveal or the menu. Edits and
 * quitting go through the view's application manager, which may be null; showing, hiding and
 * revealing go straight to the application. A failed reveal or a failed hand-over to the app
 * remover ends in a modal alert.
 */
#include "grid/GridCommands.h"

#include <algorithm>

#include "grid/LMIconView.h"
#include "platform/Alerts.h"
#include "platform/Workspace.h"
#include "support/Log.h"
#include "support/PreferenceKeys.h"
#include "support/Preferences.h"

namespace lumo {

namespace {
bool listHolds(const AppList& list, const LMAppRef& app) {
    return std::find(list.begin(), list.end(), app) != list.end();
}
}  // namespace

GridCommands::GridCommands(LMIconView& view, IconViewHost& host, MenuPresenter& menus, Alerts& alerts,
                           Preferences& userDefaults)
    : _view(view), _host(host), _menus(menus), _alerts(alerts), _userDefaults(userDefaults) {}

LMAppRef GridCommands::selectedApp() const { return _view.appAtCoords(_view.selectedCoords()); }

// Without an application manager the answer is false, so a true answer also tells the caller that
// the manager exists.
bool GridCommands::isExcluded(const LMAppRef& app) const {
    return _view.appManager() && listHolds(_view.appManager()->excludedApps1D(), app);
}

bool GridCommands::isFavorite(const LMAppRef& app) const {
    return _view.appManager() && listHolds(_view.appManager()->userApps1D(), app);
}

bool GridCommands::isRunning(const LMAppRef& app) const {
    return _view.appManager() && listHolds(_view.appManager()->runningApps(), app);
}

bool GridCommands::showsExcluded() const {
    return _view.groupShown() == AppGroup::Excluded || _view.groupShown() == AppGroup::ExcludedFlat;
}

// A rectangle equal to Rect() is taken to mean that the application has no cell in the grid, and
// nothing is redrawn.
void GridCommands::redrawApp(const LMAppRef& app) {
    const Rect rect = _view.rectOfApp(app.get());
    if (rect != Rect()) _host.setNeedsDisplayInRect(rect);
}

void GridCommands::showPoof(std::optional<Point> clickPoint) {
    if (clickPoint) {
        _host.showPoof(*clickPoint);
        return;
    }
    // With no click point, as from the menu, the puff goes to the middle of the selected cell: one
    // spanning x 100 to 140 puts it at x 120.
    const Rect cell = _view.rectOfCoords(_view.selectedCoords());
    if (cell != Rect()) _host.showPoof(Point{cell.midX(), cell.midY()});
}

// ---- commands ----

void GridCommands::showAppInFinder() {
    const LMAppRef app = selectedApp();
    if (!app) return;
    const OpenResult shown = app->revealInFinder();
    if (shown.ok()) return;
    Alert alert;
    alert.messageText = formatString("\"%s\" cannot be shown in the file manager.", app->name().c_str());
    alert.informativeText = shown.reason;
    _alerts.runModal(alert);
}

void GridCommands::includeSelectedApp(std::optional<Point> clickPoint) {
    const LMAppRef app = selectedApp();
    // isExcluded is true only with a manager, so the call through appManager() below needs no
    // check of its own.
    if (!app || !isExcluded(app)) return;
    // Shown among the excluded, the icon is about to leave the grid.
    if (showsExcluded()) showPoof(clickPoint);
    _view.appManager()->includeApp(app);
    redrawApp(app);
}

void GridCommands::excludeSelectedApp(std::optional<Point> clickPoint) {
    const LMAppRef app = selectedApp();
    // The manager is tested separately here because isExcluded also answers false when there is
    // none.
    if (!app || !_view.appManager() || isExcluded(app)) return;
    // The puff comes before the edit because its fallback position is read from the cell as it
    // stands now. Among the excluded no icon leaves, so there is no puff.
    if (!showsExcluded()) showPoof(clickPoint);
    _view.appManager()->excludeApp(app);
    redrawApp(app);
}

void GridCommands::addSelectedAppToUser() {
    // The catalog ignores a missing application.
    if (_view.appManager()) _view.appManager()->moveApp(selectedApp(), AppGroup::Favorites, 0, kAtEnd);
}

// The menu uses this for favourites too, as "Move to New Group", so the application may already be
// a favourite.
void GridCommands::addSelectedAppToUserNewGroup() {
    if (_view.appManager()) _view.appManager()->moveApp(selectedApp(), AppGroup::Favorites, kAtEnd, 0);
}

void GridCommands::removeSelectedAppFromUser() {
    const LMAppRef app = selectedApp();
    if (!app || !_view.appManager()) return;
    _view.appManager()->removeAppsFromUserApps({app});
    redrawApp(app);
}

void GridCommands::showSelectedApp() {
    if (const LMAppRef app = selectedApp()) app->show();
}

void GridCommands::hideSelectedApp() {
    if (const LMAppRef app = selectedApp()) app->hide();
}

void GridCommands::quitSelectedApp() {
    const LMAppRef app = selectedApp();
    if (app && _view.appManager()) _view.appManager()->quitApp(app);
}

void GridCommands::sendAppForDeletion() {
    const LMAppRef app = selectedApp();
    if (!app) return;
    const std::string removerName = _userDefaults.stringForKey(kAppRemoverNameKey);
    const std::string removerId = _userDefaults.stringForKey(kAppRemoverBundleIdentifierKey);
    // The identifier decides whether the remover can be used; the name only fills the alerts. The
    // null test on the workspace has to stay ahead of the path lookup that calls through it.
    Workspace* workspace = app->services() ? app->services()->workspace : nullptr;
    if (!workspace || removerId.empty() || !workspace->applicationPathForIdentifier(removerId)) {
        Alert alert;
        alert.messageText = formatString("Cannot locate the app remover called \"%s\".", removerName.c_str());
        alert.informativeText = "Please open Lumo's preferences and choose a different app remover.";
        _alerts.runModal(alert);
        return;
    }
    if (app->sendForDeletionWithAppBundleIdentifier(removerId)) return;
    Alert alert;
    alert.messageText = formatString("Sending \"%s\" to the app remover \"%s\" was not successful.",
                                     app->name().c_str(), removerName.c_str());
    _alerts.runModal(alert);
}

// `app` only chooses the branch: the edits below act on the selection, so the caller must already
// have selected `app`.
void GridCommands::shiftClick(const LMAppRef& app, Point clickPoint) {
    if (!app || !_view.appManager()) return;
    const std::int64_t group = _view.groupShown();
    if (group == AppGroup::Running) {
        redrawApp(app);
    } else if (group == AppGroup::Favorites || group == AppGroup::FavoritesFlat) {
        removeSelectedAppFromUser();
    } else if (isExcluded(app)) {
        includeSelectedApp(clickPoint);
    } else {
        excludeSelectedApp(clickPoint);
    }
}

}  // namespace lumo
