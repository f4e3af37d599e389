#pragma once
// Where Lumo's dialogs go while the panel is up: the panel bypasses the window
// manager and stays above every other window, so a dialog centred on the screen
// would open under it. A dialog goes just above the panel, or below it when there
// is no room above, centred on it.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace lumo {

// Moves `window` (not shown yet, its size known) beside `panel`; nothing when the
// panel is not visible or there is room neither above nor below it.
void placeBesidePanel(QWidget& window, const QWidget* panel);

// Where a window of `size` goes beside `panel` (frames, in screen pixels) within `area`, the
// screen's available area: to the right of the panel, else to its left, below or above it,
// whichever side has room; where none has, wherever it covers the least of the panel. Always
// inside `area` (a window larger than it is shrunk first by its owner).
QPoint besidePanel(const QRect& panel, QSize size, const QRect& area);

// Where a window of `size` that may be shown smaller, in proportion, down to `smallest`
// should fit itself so as to go beside `panel` within `area`: the whole area when it fits
// beside the panel at its size; else the room on the side that keeps the most of its size;
// empty when even `smallest` fits on no side. Beside a centred panel, a large window fits
// on no side of a common screen at its full size.
QRect roomBesidePanel(const QRect& panel, QSize size, QSize smallest, const QRect& area);

}  // namespace lumo
