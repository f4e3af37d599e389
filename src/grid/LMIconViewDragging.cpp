// Drag and drop on the grid: icons dragged out of it and into the favourites,
// and files from other programs dropped on the application that opens them.

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "grid/DropStack.h"
#include "grid/LMIconView.h"
#include "support/Log.h"

namespace lumo {

namespace {
// Runs both ends of a drag on the grid. mouseDragged packs the pressed icon into an LMDragPayload
// and hands it to the host; draggingEntered then tells icon data from files and sets
// _dragMoveInProgress or _dragDropInProgress, which draggingUpdated, draggingExited and
// performDragOperation go by. A drop ends in dropIcon, which moves the application through
// _appManager, or in dropFiles, which launches the application under the pointer with the files.
// draggingReset clears the state of either kind and, for files that were not dropped, may give the
// front back to the application active before.
bool contains(const AppList& list, const LMAppRef& app) {
    return app && std::find(list.begin(), list.end(), app) != list.end();
}

// The drag's files that still exist; a vanished one is left out with a log line.
std::vector<std::string> existingFiles(const std::vector<std::string>& fileNames) {
    std::vector<std::string> existing;
    for (const std::string& name : fileNames) {
        // With an error_code, exists answers false on failure instead of throwing, so a path that
        // cannot be examined is left out like a missing one.
        std::error_code error;
        if (std::filesystem::exists(name, error)) existing.push_back(name);
        else logFormat("A dropped file is gone, leaving it out: %s", name.c_str());
    }
    return existing;
}
}  // namespace

bool LMIconView::showsFavorites() const {
    return _groupShown == AppGroup::Favorites || _groupShown == AppGroup::FavoritesFlat;
}

// ---- drag source ----

bool LMIconView::mouseDragged(Point mouseDownPoint, Point point) {
    if (_groupShown < 0 || _groupShown == AppGroup::Running || _groupShown == AppGroup::Missing) return false;
    // Passing the threshold on one axis is enough. Were it 4, a move of (4, 4) would still be no
    // drag, while (5, 0) would start one.
    if (std::abs(point.x - mouseDownPoint.x) <= kDragThreshold && std::abs(point.y - mouseDownPoint.y) <= kDragThreshold)
        return false;
    // The icon is looked up where the button went down, since by now the pointer may be over a
    // neighbour.
    const LMAppRef app = appAtPoint(mouseDownPoint);
    if (!app) return false;

    const Coords start = coordsOfPoint(mouseDownPoint);
    std::optional<ByteData> payload = payloadForCoords(start);
    if (!payload) return false;
    // Must be set before dragIcon: draggingEntered takes a drag without this flag for one from
    // another grid and would overwrite _dragStartCoords.
    _dragMoveInProgress = true;
    _dropAllowed = false;
    _dragStartCoords = start;
    const double padding = double(cellPaddingForIconWidth(_iconWidth));
    IconDrag drag;
    drag.icon = app->icon();
    drag.imageRect = insetRect(rectOfApp(app.get()), padding, padding);
    drag.pressPoint = mouseDownPoint;
    drag.payload = std::move(*payload);
    drag.fileURL = app->url();
    _host->setNeedsDisplay();
    _host->dragIcon(drag);
    // A drag dropped outside every grid, or cancelled, ends here.
    draggingReset();
    return true;
}

std::optional<ByteData> LMIconView::payloadForCoords(const Coords& place) const {
    const LMAppRef app = appAtCoords(place);
    if (!app) return std::nullopt;
    // A non-null application means appAtCoords found the place valid, so this lookup stays inside
    // the table.
    const appInfo& cell = _lookupTable->at(place.row, place.col);
    LMDragPayload payload;
    payload.setApp(app);
    payload.setGroup(static_cast<std::uint64_t>(_groupShown));
    payload.setBunch(cell.bunch);
    payload.setIndex(cell.index);
    return payload.archivedData();
}

// ---- drop target ----

void LMIconView::selectDragLocation(const DraggingInfo& drag) {
    selectCoords(coordsOfPoint(_host->convertFromWindow(drag.locationInWindow)));
}

// A drop moves an icon only within the favourites, and never onto the icon itself.
DragOperation LMIconView::answerIconDrag() {
    if (!showsFavorites()) {
        _dropAllowed = false;
        return DragOperation::None;
    }
    const LMAppRef here = appAtCoords(_selectedCoords);
    // An empty cell, or a payload that could not be read, leaves _dropAllowed true; only the
    // dragged application's own cell turns it false.
    _dropAllowed = !(here && _dragPayload && here->isEqual(_dragPayload->app().get()));
    return DragOperation::Move;
}

void LMIconView::rebuildDroppableApps(const std::optional<std::string>& url) {
    // Cleared first, so that without a URL or a manager the list is empty and dropFiles refuses
    // each application.
    _droppableApps.clear();
    if (!url || !_appManager) return;
    _droppableApps = _modifiers.command ? _appManager->allAppsThatCanAcceptURL(*url) : _appManager->allAppsThatPreferURL(*url);
}

DragOperation LMIconView::draggingEntered(const DraggingInfo& drag) {
    if (!_host->iconViewHasUserFocus()) {
        _host->beep();
        _dragDropInProgress = _dragMoveInProgress = false;
        return DragOperation::None;
    }
    // Back from the group bar, the drag still owes the front to the application before.
    _activeWhenDragBegan = !_frontOwed && _host->isApplicationActive();
    _frontOwed = false;
    // Comes after _activeWhenDragBegan is recorded. The other way round, Lumo could count as
    // active from the start and draggingReset would not hand the front back.
    if (!_host->isApplicationActive()) _host->activateApplication();
    selectDragLocation(drag);

    // Tested before the files because mouseDragged also gives an icon drag a file URL; icon data
    // decides that this is a move.
    if (drag.lumoAppData) {
        if (!_dragMoveInProgress) {
            _dragMoveInProgress = true;  // the drag began in another grid
            _dragStartCoords = _selectedCoords;
        }
        _dragPayload = LMDragPayload::fromArchivedData(*drag.lumoAppData);
        const DragOperation answer = answerIconDrag();
        _host->slideOnscreen();
        return answer;
    }
    if (drag.hasFiles()) {
        endOpenedFilesOffer();  // the files dragged in now are what the user means
        _dragDropInProgress = true;
        _filesDropped = false;
        // Only the first item is pushed, a file name before a URL, and it alone decides which
        // applications are offered, however many items are dragged.
        DropStack::sharedDropStack().push(Value(drag.fileNames.empty() ? drag.urls.front() : drag.fileNames.front()));
        // The modifiers must be read before the rebuild, which chooses by them between
        // applications that can accept the item and those that prefer it.
        readModifierKeysFromEvent(drag.modifierFlags);
        rebuildDroppableApps(DropStack::sharedDropStack().topObjectAsURL());
        _host->slideOnscreen();
        _host->setNeedsDisplay();
        return DragOperation::Generic;
    }
    return DragOperation::None;
}

DragOperation LMIconView::draggingUpdated(const DraggingInfo& drag) {
    if (!_host->iconViewHasUserFocus()) {
        _dragDropInProgress = _dragMoveInProgress = false;
        return DragOperation::None;
    }
    selectDragLocation(drag);
    if (!_dragMoveInProgress) {
        if (!_dragDropInProgress) return DragOperation::None;
        // Ctrl pressed or released over the grid widens or narrows the applications.
        const bool command = (drag.modifierFlags & ModifierFlag::Command) != 0;
        // The manager is asked again only when the key's state turns, not on each pointer
        // movement.
        if (command != _modifiers.command) {
            readModifierKeysFromEvent(drag.modifierFlags);
            rebuildDroppableApps(DropStack::sharedDropStack().topObjectAsURL());
            _host->setNeedsDisplay();
        }
        return DragOperation::Generic;
    }
    return answerIconDrag();
}

void LMIconView::draggingExited() {
    selectCoords(Coords::empty());
    // Onto the group bar is no end of the drag: Lumo keeps the front until it ends.
    const bool ontoThePanel = _host->isPointerElsewhereInPanel();
    const bool owed = _dragDropInProgress && !_activeWhenDragBegan && !_filesDropped;
    if (ontoThePanel && owed) _activeWhenDragBegan = true;
    draggingReset();
    // Set after draggingReset and used up by the next draggingEntered. For example, files enter
    // while Lumo is inactive, then move to the group bar: _activeWhenDragBegan is made true so the
    // reset keeps the front, and this flag makes it false again on return.
    _frontOwed = ontoThePanel && owed;
}

bool LMIconView::performDragOperation(const DraggingInfo& drag) {
    selectDragLocation(drag);
    const Coords place = _selectedCoords;
    if (drag.lumoAppData) dropIcon(place, *drag.lumoAppData);
    else if (_dragDropInProgress) dropFiles(place, drag);
    return true;
}

void LMIconView::dropIcon(const Coords& place, const ByteData& data) {
    if (!_appManager || !showsFavorites()) return;
    const std::optional<LMDragPayload> payload = LMDragPayload::fromArchivedData(data);
    if (!payload) return;
    // Only the catalog's own record may move; a payload of an application it no longer
    // knows is dropped.
    const auto known = _appManager->everythingSet().find(payload->app()->path());
    if (known == _appManager->everythingSet().end()) {
        logFormat("Ignoring a dragged icon of an application Lumo does not know: %s", payload->app()->path().c_str());
        return;
    }
    const LMAppRef& app = known->second;
    const std::int64_t group = _groupShown;
    // On a cell the icon takes that cell's bunch and index; elsewhere in a bunch it goes first
    // from the top margin and last otherwise; between bunches it starts a new one.
    if (place.hasCell()) {
        const appInfo& cell = _lookupTable->at(place.row, place.col);
        _appManager->moveApp(app, group, std::int64_t(cell.bunch), std::int64_t(cell.index));
    } else if (place.bunch != kNotFound) {
        _appManager->moveApp(app, group, std::int64_t(place.bunch), place.margin == GridMargin::Top ? 0 : kAtEnd);
    } else if (place.spacer != kNotFound) {
        _appManager->moveAppToNewBunch(app, group, std::int64_t(place.spacer));
    } else if (!_appManager->userApps1D().empty()) {
        _host->beep();  // outside every bunch: there is no place to put it
    } else {
        _appManager->moveAppToNewBunch(app, group, 0);
    }
}

void LMIconView::dropFiles(const Coords& place, const DraggingInfo& drag) {
    const LMAppRef app = appAtCoords(place);
    // Also turns away a drop on an empty place, as contains is false for a null application.
    if (!contains(_droppableApps, app)) return;
    std::optional<LaunchPasteboard> pasteboard = documentsToOpen(drag.fileNames, drag.urls, *app);
    if (!pasteboard) return;
    // Set before launching, so that draggingReset does not bring the previous application forward
    // over the one opened here.
    _filesDropped = true;
    launchApp(app, &pasteboard.value());
}

std::optional<LaunchPasteboard> documentsToOpen(const std::vector<std::string>& fileNames,
                                                const std::vector<std::string>& urls, const LMApp& app) {
    // Files and URLs count together, including files that have since vanished; a total equal to
    // the limit is still accepted.
    const std::size_t offered = fileNames.size() + urls.size();
    if (offered > LMIconView::kMaxDroppedDocuments) {
        logFormat("Refusing to open %zu dropped items at once with %s (at most %zu)", offered, app.path().c_str(),
                  LMIconView::kMaxDroppedDocuments);
        return std::nullopt;
    }
    LaunchPasteboard pasteboard;
    if (!fileNames.empty()) {
        std::vector<std::string> files = existingFiles(fileNames);
        // URLs are no fallback here: once file names were given, losing them all cancels the
        // launch.
        if (files.empty()) {
            logFormat("Every dropped file is gone: not opening %s", app.path().c_str());
            return std::nullopt;
        }
        if (!urls.empty()) logFormat("Leaving out %zu dropped addresses that are not files", urls.size());
        pasteboard.fileNames = std::move(files);
    } else if (!urls.empty()) {
        // Without files only the first URL is opened; further ones are ignored.
        pasteboard.url = urls.front();
    } else {
        return std::nullopt;
    }
    return pasteboard;
}

// Each half is guarded by its own flag and clears it first, so a second call for the same drag, as
// after draggingExited and then mouseDragged, does nothing more.
void LMIconView::draggingReset() {
    if (_dragDropInProgress) {
        _dragDropInProgress = false;
        _host->slideBack();
        _host->setNeedsDisplay();
        // A drag that came and went without a drop hands the front back.
        if (!_activeWhenDragBegan && !_filesDropped && _appManager)
            if (const LMAppRef previous = _appManager->lastActiveApp()) previous->launchInBackground(std::nullopt);
        DropStack::sharedDropStack().free();
        _droppableApps.clear();
    }
    if (_dragMoveInProgress) {
        _dragMoveInProgress = false;
        _dropAllowed = false;
        _dragStartCoords = Coords::empty();
        _dragPayload.reset();
        _host->setNeedsDisplay();
    }
}

GridDragState LMIconView::dragDrawingState() const {
    GridDragState state;
    state.iconDragInProgress = _dragMoveInProgress;
    state.filesOffered = _dragDropInProgress || offersOpenedFiles();
    state.droppableApps = _droppableApps;
    if (_dragPayload && _appManager) {
        const auto known = _appManager->everythingSet().find(_dragPayload->app()->path());
        if (known != _appManager->everythingSet().end()) state.payloadApp = known->second;
    }
    // Until a payload has arrived, or when its path is not in the catalog, the icon at the drag's
    // starting cell stands in.
    state.draggedApp = state.payloadApp ? state.payloadApp : appAtCoords(_dragStartCoords);
    return state;
}

}  // namespace lumo
