#pragma once
// Clicks on the grid: a press remembers where it went down; a release on the
// same application launches it (with the files opened with Lumo, when they wait
// for one), reveals it (Command, unless such files wait) or includes, excludes or
// removes it (Shift); a right press, or a press with Control, opens the
// contextual menu; a press dragged away drags the icon. A press or release that
// meets no application is left to the panel, so that the panel can be dragged
// by any empty spot.

#include "catalog/LMApp.h"
#include "grid/GridEvents.h"
#include "support/Geometry.h"

namespace lumo {

class GridCommands;
class IconViewHost;
class LMIconView;

class GridClicks {
public:
    GridClicks(LMIconView& view, IconViewHost& host, GridCommands& commands)
        : _view(view), _host(host), _commands(commands) {}

    // False when the event is the panel's (no application under it).
    bool mouseDown(const MouseEvent& event);
    bool mouseUp(const MouseEvent& event);
    bool rightMouseDown(const MouseEvent& event);
    // The pointer moved with the left button held: true when an icon drag ran (it has
    // ended on return and no release will follow); false leaves the move to the panel.
    bool mouseDragged(const MouseEvent& event);

    bool isButtonDown() const { return _buttonDown; }
    Point mouseDownPoint() const { return _mouseDownPoint; }

private:
    void redrawCellAt(Point point);

    LMIconView& _view;
    IconViewHost& _host;
    GridCommands& _commands;
    Point _mouseDownPoint;
    bool _buttonDown = false;
};

}  // namespace lumo
