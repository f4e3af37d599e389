// Files opened with Lumo (`lumo FILE...`): the grid offers them to the
// applications that may take them, the way it does for files dragged over it,
// until the user picks one or lets them go.

#include <algorithm>

#include "grid/DropStack.h"
#include "grid/LMIconView.h"

namespace lumo {

void LMIconView::offerOpenedFiles(std::vector<std::string> items) {
    if (items.empty()) return;
    // A later `lumo FILE...` replaces what an earlier one offered: it is what the user means now.
    _offeredFiles = std::move(items);
    rebuildDroppableApps(DropStack::sharedDropStack().topObjectAsURL());
    _host->setNeedsDisplay();
}

void LMIconView::endOpenedFilesOffer() {
    if (!offersOpenedFiles()) return;
    _offeredFiles.clear();
    DropStack::sharedDropStack().free();
    if (!_dragDropInProgress) _droppableApps.clear();
    _host->setNeedsDisplay();
}

// Only an application drawn as able to take the items gets them; any other is refused
// as a drop on it would be, and the offer stays for a better choice.
void LMIconView::launchWithOfferedFiles(const LMAppRef& app) {
    if (std::find(_droppableApps.begin(), _droppableApps.end(), app) == _droppableApps.end()) {
        _host->beep();
        return;
    }
    std::vector<std::string> fileNames, urls;
    for (const std::string& item : _offeredFiles) (hasURLScheme(item) ? urls : fileNames).push_back(item);
    std::optional<LaunchPasteboard> documents = documentsToOpen(fileNames, urls, *app);
    // Handed over, or found unusable (too many, or gone): either way the offer is over.
    endOpenedFilesOffer();
    if (documents) launchApp(app, &documents.value());
}

}  // namespace lumo
