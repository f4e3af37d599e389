/*
 * Turns a rectangle into a dictionary of origin and size and back, so both functions must use the
 * same four keys; a non-dictionary gives Rect().
 */
#include "grid/GridNotifications.h"

namespace lumo {

Value valueWithRect(const Rect& rect) {
    return Value::dictionary({{"x", rect.minX()},
                              {"y", rect.minY()},
                              {"width", rect.width()},
                              {"height", rect.height()}});
}

Rect rectFromValue(const Value& value) {
    if (!value.isDictionary()) return Rect();
    return Rect(value["x"].toReal(), value["y"].toReal(), value["width"].toReal(), value["height"].toReal());
}

}  // namespace lumo
