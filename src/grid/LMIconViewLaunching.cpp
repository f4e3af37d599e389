// Launching an application from the grid.

#include "grid/LMIconView.h"
#include "support/Log.h"

namespace lumo {

void LMIconView::launchApp(const LMAppRef& app, const LaunchPasteboard* pasteboard) {
    if (!app) return;
    if (!pasteboard && offersOpenedFiles()) {
        launchWithOfferedFiles(app);
        return;
    }
    if (!app->isPathValid()) {
        // A favourite whose bundle moved: look for the favourites again instead.
        if (_groupShown == AppGroup::Favorites || _groupShown == AppGroup::FavoritesFlat) {
            if (_appManager) _appManager->locateUserApps();
        } else {
            logFormat("Invalid application path: %s", app->path().c_str());
        }
        return;
    }
    std::optional<LaunchPasteboard> documents;
    if (pasteboard) documents = *pasteboard;
    // The launch may block on the desktop; the panel goes away at once.
    app->launchInBackground(std::move(documents));
    _host->hidePanel();
}

}  // namespace lumo
