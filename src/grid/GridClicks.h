#pragma once
// Clicks on the grid: a press remembers where it went down; a release on the
// same application launches it, reveals it (Command) or includes, excludes or
// removes it (Shift). A press or release that meets no application is left to
// the panel, so that the panel can be dragged by any empty spot.

#include "catalog/LMApp.h"
#include "grid/GridEvents.h"
#include "support/Geometry.h"

namespace lumo {

class IconViewHost;
class LMIconView;

class GridClicks {
public:
    GridClicks(LMIconView& view, IconViewHost& host) : _view(view), _host(host) {}

    // False when the event is the panel's (no application under it).
    bool mouseDown(const MouseEvent& event);
    bool mouseUp(const MouseEvent& event);

    bool isButtonDown() const { return _buttonDown; }
    Point mouseDownPoint() const { return _mouseDownPoint; }

private:
    void redrawCellAt(Point point);
    void shiftClick(const LMAppRef& app);

    LMIconView& _view;
    IconViewHost& _host;
    Point _mouseDownPoint;
    bool _buttonDown = false;
};

}  // namespace lumo
