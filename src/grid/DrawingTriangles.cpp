/*
 * Builds the marker triangles from a rectangle's edges and midpoints.
 */
#include "grid/DrawingTriangles.h"

namespace lumo {

// Up means towards larger y: a 10 by 10 rectangle at the origin gives base corners (0, 0) and (10,
// 0) and apex (5, 10).
Path trianglePathInRect(const Rect& r, TriangleDirection direction) {
    switch (direction) {
    case TriangleDirection::Up:
        return Path().addTriangle({r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.midX(), r.maxY()});
    case TriangleDirection::Down:
        return Path().addTriangle({r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.midX(), r.minY()});
    case TriangleDirection::Right:
        return Path().addTriangle({r.minX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.midY()});
    case TriangleDirection::Left:
        return Path().addTriangle({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.midY()});
    }
    // Reached only by a value outside the enumeration.
    return Path();
}

}  // namespace lumo
