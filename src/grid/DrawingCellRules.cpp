/*
 * Decides the look of one cell from the view's state, the drag and two path sets filled when the
 * rules are made. The sets are a snapshot: a change to the excluded or droppable applications
 * shows only in newly made rules, while selection, filter and modifier keys are read from the view
 * at each question. The public questions deal with an empty cell first, because the private path
 * lookups dereference the record.
 */
#include "grid/DrawingCellRules.h"

namespace lumo {

namespace {

bool showsIncludedOrAll(std::int64_t group) {
    return group == AppGroup::Included || group == AppGroup::IncludedFlat || group == AppGroup::Total ||
           group == AppGroup::TotalFlat;
}

bool showsExcluded(std::int64_t group) { return group == AppGroup::Excluded || group == AppGroup::ExcludedFlat; }

bool showsFavorites(std::int64_t group) { return group == AppGroup::Favorites || group == AppGroup::FavoritesFlat; }

// The set holds views, not copies, so the path strings must outlive it.
void insertPaths(std::unordered_set<std::string_view>& paths, const AppList& apps) {
    paths.reserve(apps.size());
    for (const LMAppRef& app : apps)
        if (app) paths.insert(app->path());
}

}  // namespace

// Two null records count as the same; a null and a real one do not.
bool isSameApp(const LMAppRef& a, const LMAppRef& b) { return a == b || (a && b && a->isEqual(b.get())); }

GridCellRules::GridCellRules(const LMIconView& view, const GridDragState& drag, bool mouseButtonHeld)
    : _view(view), _drag(drag), _mouseButtonHeld(mouseButtonHeld) {
    const std::int64_t group = view.groupShown();
    // Only these groups fade by exclusion, so for others the set stays empty and isExcluded would
    // answer false throughout.
    if (view.appManager() && (showsIncludedOrAll(group) || showsExcluded(group)))
        insertPaths(_excludedPaths, view.appManager()->excludedApps1D());
    if (drag.filesOffered) insertPaths(_droppablePaths, drag.droppableApps);
}

bool GridCellRules::isRunning(const LMAppRef& app) const {
    return app && _view.appManager() && _view.appManager()->isAppRunning(app);
}

bool GridCellRules::isSelectedCell(std::uint64_t row, std::uint64_t col) const {
    const Coords& selected = _view.selectedCoords();
    return selected.row == row && selected.col == col;
}

bool GridCellRules::isDroppable(const LMAppRef& app) const { return _droppablePaths.count(app->path()) > 0; }

bool GridCellRules::isExcluded(const LMAppRef& app) const { return _excludedPaths.count(app->path()) > 0; }

// A drag decides by its own kind alone; without one, the cell pressed under the
// pointer looks pushed in.
bool GridCellRules::isFadedByDrag(const LMAppRef& app, std::uint64_t row, std::uint64_t col) const {
    if (_drag.filesOffered) return !isDroppable(app);
    if (_drag.iconDragInProgress) return isSameApp(app, _drag.draggedApp);
    return _mouseButtonHeld && isSelectedCell(row, col);
}

// The two kinds of group fade opposite cells: among included or all applications the excluded ones
// fade, among excluded ones those no longer on the excluded list.
bool GridCellRules::isFadedByGroup(const LMAppRef& app) const {
    const std::int64_t group = _view.groupShown();
    if (showsIncludedOrAll(group)) return isExcluded(app);
    if (showsExcluded(group)) return !isExcluded(app);
    return false;
}

// Each reason to fade can only turn the answer to false, so one is enough. With the function key
// down, only running applications stay opaque, except in the Running group, where the key changes
// nothing.
bool GridCellRules::isOpaque(std::uint64_t row, std::uint64_t col) const {
    const LMAppRef& app = _view.cellAt(row, col).app;
    if (!app) return true;
    if (_view.isCellKeyFilteredOut(row, col)) return false;
    if (isFadedByDrag(app, row, col)) return false;
    if (isFadedByGroup(app)) return false;
    if (_view.functionKeyDown() && _view.groupShown() != AppGroup::Running) return isRunning(app);
    return true;
}

bool GridCellRules::isHighlighted(std::uint64_t row, std::uint64_t col) const {
    const LMAppRef& app = _view.cellAt(row, col).app;
    if (!app) return false;
    if (_view.groupShown() != AppGroup::Running && !_view.functionKeyDown() && isRunning(app)) return true;
    // The comparison is by application, not position, so a second cell showing the selected
    // application is highlighted too.
    return _drag.filesOffered && isSameApp(app, _view.appAtCoords(_view.selectedCoords())) &&
           isDroppable(app);
}

// Applies only to the selected cell of a favorites group during an icon drag. An empty cell gets
// the marker even without a payload; an occupied one needs a payload other than its own
// application, so dropping an icon onto itself shows none.
bool GridCellRules::isDecorated(std::uint64_t row, std::uint64_t col) const {
    if (!_drag.iconDragInProgress || !showsFavorites(_view.groupShown()) || !isSelectedCell(row, col)) return false;
    const LMAppRef& app = _view.cellAt(row, col).app;
    if (!app) return true;
    if (!_drag.payloadApp) return false;
    return !isSameApp(app, _drag.payloadApp);
}

}  // namespace lumo
