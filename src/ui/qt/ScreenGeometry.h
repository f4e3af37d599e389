#pragma once
// Lumo's core places windows in screen coordinates with the origin at the bottom
// left and y up; Qt's global coordinates start at the top left with y down.

#include <QRect>
#include <QRectF>

#include "support/Geometry.h"

class QScreen;

namespace lumo {

// The height of the whole desktop (all screens), which the flip is measured against.
double desktopHeight();

Rect coreRectFromGlobal(const QRectF& global);
QRect globalRectFromCore(const Rect& rect);

// A screen's visible area (without panels and docks) and its whole area; zero for none.
Rect visibleFrameOfScreen(const QScreen* screen);
Rect frameOfScreen(const QScreen* screen);

// Within a widget of `height`: the core view's rectangle as a Qt rectangle, and back.
QRectF widgetRectFromView(const Rect& rect, double height);
Point viewPointFromWidget(const QPointF& point, double height);

}  // namespace lumo
