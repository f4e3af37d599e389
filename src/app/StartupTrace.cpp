/*
 * Appends timed start-up events to the file named by an environment variable. Painting and
 * presenting both report the first frame of a showing, and a shared flag lets only the first of
 * them write it. Icon events follow in order: the visible icons first, then the whole grid, each
 * written once.
 */
#include "app/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "grid/LMIconView.h"

namespace lumo {

// The pointer from getenv is kept, not a copy, so the variable must stay unchanged while tracing.
// An empty value counts as unset.
StartupTrace::StartupTrace() : _path(std::getenv("LUMO_STARTUP_TRACE")) {
    if (_path && !*_path) _path = nullptr;
}

// Opens _path unchecked, so callers test enabled() first.
void StartupTrace::write(const char* event) const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* f = std::fopen(_path, "a")) {
        std::fprintf(f, "%s %.6f\n", event, double(now.tv_sec) + double(now.tv_nsec) / 1e9);
        std::fclose(f);
    }
}

void StartupTrace::panelHidden() {
    _paintedSinceShow = false;
    if (enabled()) write("panel-hidden");
}

void StartupTrace::firstFrameOfShowing() {
    if (_paintedSinceShow) return;
    write(_firstShowing ? "panel-painted" : "shown-painted");
    _paintedSinceShow = true;
    _firstShowing = false;
}

void StartupTrace::panelPresented() {
    if (enabled()) firstFrameOfShowing();
}

void StartupTrace::gridPainted(const LMIconView& view) {
    if (!enabled()) return;
    firstFrameOfShowing();
    if (_iconsReported || view.appsShown().isEmpty()) return;
    if (!_visibleIconsReported) {
        const Rect shown = view.visibleRect();
        if (!iconsLoadedIn(view, &shown)) return;
        write("visible-icons-painted");
        _visibleIconsReported = true;
    }
    if (!iconsLoadedIn(view, nullptr)) return;
    write("icons-painted");
    _iconsReported = true;
}

void StartupTrace::iconArrived(const LMIconView& view, bool panelVisible) {
    // Until the visible icons are reported, gridPainted does the reporting.
    if (!enabled() || _iconsReported || !_visibleIconsReported || !panelVisible) return;
    constexpr double kAfterLastArrival = 0.02;
    _arrivalCheck.start(kAfterLastArrival, [this, &view] {
        // Checked again because a paint may have reported the icons during the delay.
        if (_iconsReported || !iconsLoadedIn(view, nullptr)) return;
        write("icons-painted");
        _iconsReported = true;
    });
}

// A null part means the whole grid. Empty cells never hold the answer back, nor do unloaded icons
// outside part.
bool StartupTrace::iconsLoadedIn(const LMIconView& view, const Rect* part) {
    for (std::uint64_t row = 0; row < view.rowCount(); ++row)
        for (std::uint64_t col = 0; col < view.colCount(); ++col) {
            const LMApp* app = view.cellAt(row, col).app.get();
            if (!app || app->hasLoadedIcon()) continue;
            if (!part || intersects(view.rectOfCellForRow(row, col), *part)) return false;
        }
    return true;
}

}  // namespace lumo
