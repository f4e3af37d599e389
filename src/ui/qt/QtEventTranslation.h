#pragma once
// Qt's input events as the grid's own records. Modifiers keep Qt's
// cross-platform convention: Ctrl is Command, Meta (Super) is Control, Alt is
// Option.

#include <QPointF>
#include <Qt>

#include "grid/GridDragging.h"
#include "grid/GridEvents.h"

class QKeyEvent;
class QMimeData;
class QWheelEvent;

namespace lumo {

std::uint64_t modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
std::uint32_t hardwareModifiersFromQt(Qt::KeyboardModifiers modifiers);
// The key's character as the grid names it (13 Return, 3 Enter, 9 Tab, 25 back-tab,
// 127 Delete for Backspace, 27 Escape, the arrows), or the typed text; 0 when none.
char32_t keyCharacterFromQt(int key, const QString& text, Qt::KeyboardModifiers modifiers);
KeyEvent keyEventFromQt(const QKeyEvent& event, double timestamp);
ScrollEvent scrollEventFromQt(const QWheelEvent& event, double timestamp);
// What a drag carries (its location is the widget's to fill in): Lumo's icon type,
// the local files and the other addresses of its URL list.
DraggingInfo draggingInfoFromQt(const QMimeData& data, Qt::KeyboardModifiers modifiers);

}  // namespace lumo
