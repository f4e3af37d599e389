#include "grid/GridClicks.h"

#include "grid/GridCommands.h"
#include "grid/LMIconView.h"

namespace lumo {

void GridClicks::redrawCellAt(Point point) {
    Rect cell = _view.rectOfCoords(_view.coordsOfPoint(point));
    if (!cell.isEmpty()) _host.setNeedsDisplayInRect(cell);
}

bool GridClicks::mouseDown(const MouseEvent& event) {
    if (event.modifierFlags & ModifierFlag::Control) return rightMouseDown(event);
    _mouseDownPoint = _host.convertFromWindow(event.locationInWindow);
    _buttonDown = true;
    if (!_view.appAtPoint(_mouseDownPoint)) return false;
    redrawCellAt(_mouseDownPoint);
    return true;
}

bool GridClicks::mouseUp(const MouseEvent& event) {
    _view.readModifierKeysFromEvent(event.modifierFlags);
    LMAppRef pressed = _buttonDown ? _view.appAtPoint(_mouseDownPoint) : nullptr;
    _mouseDownPoint = Point();
    _buttonDown = false;
    Point here = _host.convertFromWindow(event.locationInWindow);
    LMAppRef released = _view.appAtPoint(here);
    if (!pressed || !released || pressed != released) return false;

    // The commands act on the selection: make it the icon clicked, even if no
    // pointer movement has been reported over it.
    _view.selectCoords(_view.coordsOfPoint(here));
    if (_view.shiftKeyDown()) {
        _commands.shiftClick(released, here);
        redrawCellAt(here);
        return true;
    }
    redrawCellAt(here);
    // Ctrl widens the applications offered files may go to; it reveals nothing then.
    if (_view.commandKeyDown() && !_view.offersOpenedFiles()) _commands.showAppInFinder();
    else _view.launchApp(released, nullptr);
    return true;
}

bool GridClicks::rightMouseDown(const MouseEvent& event) {
    _mouseDownPoint = _host.convertFromWindow(event.locationInWindow);
    _buttonDown = false;
    if (!_view.appAtPoint(_mouseDownPoint)) return false;
    // A right click that comes before any pointer movement still opens the menu of its icon.
    _view.selectCoords(_view.coordsOfPoint(_mouseDownPoint));
    redrawCellAt(_mouseDownPoint);
    _commands.popUpContextualMenu(_mouseDownPoint);
    _mouseDownPoint = Point();
    return true;
}

bool GridClicks::mouseDragged(const MouseEvent& event) {
    if (!_buttonDown) return false;
    if (!_view.mouseDragged(_mouseDownPoint, _host.convertFromWindow(event.locationInWindow))) return false;
    // The desktop's drag took the release.
    _buttonDown = false;
    _mouseDownPoint = Point();
    return true;
}

}  // namespace lumo
