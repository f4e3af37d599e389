#pragma once
// The drop markers are triangles fitted into a rectangle: the base on one edge,
// the apex at the middle of the opposite edge.

#include "support/Canvas.h"
#include "support/Geometry.h"

namespace lumo {

enum class TriangleDirection { Up, Down, Left, Right };

// The closed triangle in `r` pointing in `direction`: base first (two corners),
// then the apex.
Path trianglePathInRect(const Rect& r, TriangleDirection direction);

}  // namespace lumo
