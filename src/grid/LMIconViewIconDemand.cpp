// Which icons the grid needs and how large: the records on screen load first,
// and every record the layout shows is held at the size it is drawn, in device
// pixels. A group drawn larger than before asks its records for larger icons;
// a smaller one leaves the larger icons as they are.

#include <algorithm>
#include <cmath>

#include "catalog/IconLoader.h"
#include "grid/LMIconView.h"

namespace lumo {

int LMIconView::drawnIconPixels() const {
    const double scale = std::max(1.0, _host->backingScaleFactor());
    return static_cast<int>(std::ceil(double(_iconWidth) * scale));
}

Rect LMIconView::partOnScreen() const {
    const Rect shown = visibleRect();
    if (!shown.isEmpty()) return shown;
    // No frame yet: the panel will open on the top left part of the visible size.
    const Size whole = viewSize(), size = visibleSize();
    return Rect(0, whole.height - size.height, size.width, size.height);
}

AppList LMIconView::appsOnScreen() const {
    AppList shown;
    const Rect part = partOnScreen();
    for (std::uint64_t row = 0; row < _rowCount; ++row)
        for (std::uint64_t col = 0; col < _colCount; ++col) {
            const appInfo& cell = cellAt(row, col);
            if (cell.app && intersects(rectOfCellForRow(row, col), part)) shown.push_back(cell.app);
        }
    return shown;
}

void LMIconView::demandIconsAtDrawnSize() {
    if (!_appManager || _rowCount == 0 || _colCount == 0) return;
    const int pixels = drawnIconPixels();
    IconLoader::sharedIconLoader().setDrawnIconSize(pixels);
    for (std::uint64_t row = 0; row < _rowCount; ++row)
        for (std::uint64_t col = 0; col < _colCount; ++col)
            if (const LMAppRef& app = cellAt(row, col).app) app->requireIconSize(pixels);
}

}  // namespace lumo
