#pragma once
// Where Lumo's dialogs go while the panel is up: the panel bypasses the window
// manager and stays above every other window, so a dialog centred on the screen
// would open under it. A dialog goes just above the panel, or below it when there
// is no room above, centred on it.

class QWidget;

namespace lumo {

// Moves `window` (not shown yet, its size known) beside `panel`; nothing when the
// panel is not visible or there is room neither above nor below it.
void placeBesidePanel(QWidget& window, const QWidget* panel);

}  // namespace lumo
