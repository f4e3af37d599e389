#include "grid/GridClicks.h"

#include <algorithm>

#include "grid/LMIconView.h"

namespace lumo {

void GridClicks::redrawCellAt(Point point) {
    Rect cell = _view.rectOfCoords(_view.coordsOfPoint(point));
    if (!cell.isEmpty()) _host.setNeedsDisplayInRect(cell);
}

bool GridClicks::mouseDown(const MouseEvent& event) {
    _mouseDownPoint = _host.convertFromWindow(event.locationInWindow);
    _buttonDown = true;
    if (!_view.appAtPoint(_mouseDownPoint)) return false;
    redrawCellAt(_mouseDownPoint);
    return true;
}

bool GridClicks::mouseUp(const MouseEvent& event) {
    _view.readModifierKeysFromEvent(event.modifierFlags);
    LMAppRef pressed = _buttonDown ? _view.appAtPoint(_mouseDownPoint) : nullptr;
    _mouseDownPoint = Point();
    _buttonDown = false;
    Point here = _host.convertFromWindow(event.locationInWindow);
    LMAppRef released = _view.appAtPoint(here);
    if (!pressed || !released || pressed != released) return false;

    if (_view.shiftKeyDown()) {
        shiftClick(released);
        redrawCellAt(here);
        return true;
    }
    redrawCellAt(here);
    if (_view.commandKeyDown()) released->revealInFinder();
    else _view.launchApp(released, nullptr);
    return true;
}

// Shift-click edits the group shown: favourites lose the application, the scanned
// groups include or exclude it; the Running group has nothing to edit.
void GridClicks::shiftClick(const LMAppRef& app) {
    LMAppManager* catalog = _view.appManager();
    if (!catalog || !app) return;
    std::int64_t group = _view.groupShown();
    if (group == AppGroup::Favorites || group == AppGroup::FavoritesFlat) {
        catalog->removeAppsFromUserApps({app});
    } else if (group != AppGroup::Running) {
        const AppList& excluded = catalog->excludedApps1D();
        if (std::find(excluded.begin(), excluded.end(), app) != excluded.end()) catalog->includeApp(app);
        else catalog->excludeApp(app);
    }
}

}  // namespace lumo
