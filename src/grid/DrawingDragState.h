#pragma once
// What the grid's drawing needs to know about a drag in progress, or about
// files opened with Lumo, which are drawn as if dragged. Drag and drop fills
// it; until then it stays at "no drag", which draws every cell by the
// selection, the filter and the catalog alone.

#include "catalog/LMAppManager.h"

namespace lumo {

struct GridDragState {
    bool iconDragInProgress = false;  // an icon of the grid is being dragged
    bool filesOffered = false;        // files dragged over the grid, or opened with Lumo, await an application
    LMAppRef draggedApp;              // the application whose icon is dragged
    AppList droppableApps;            // the applications that may take those files
    LMAppRef payloadApp;              // the application the drag carries; none when there is no payload
};

}  // namespace lumo
