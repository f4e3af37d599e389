/*
 * Tests, combines, rounds and places rectangles, returning new values and keeping no state.
 * intersects rests on intersection, liesInsideRoundedRect on containsRect and insetRect, and
 * keepInside applies keepAxisInside to each axis in turn.
 */
#include "support/Geometry.h"

#include <algorithm>
#include <cmath>

namespace lumo {

bool containsRect(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

Rect intersection(const Rect& a, const Rect& b) {
    double x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    double y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that share only an edge have x1 == x0 and count as not meeting.
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool intersects(const Rect& a, const Rect& b) { return !intersection(a, b).isEmpty(); }

bool isIntegral(const Rect& r) {
    return std::floor(r.minX()) == r.minX() && std::floor(r.minY()) == r.minY() && std::floor(r.maxX()) == r.maxX() &&
           std::floor(r.maxY()) == r.maxY();
}

// A rectangle inside the cross of the two inner bands lies wholly in one of them.
bool liesInsideRoundedRect(const Rect& outer, double radius, double edge, const Rect& r) {
    // With a 100 by 50 outer rectangle, radius 10 and edge 1, the bands are 80 by 48 and 98 by 30.
    return containsRect(insetRect(outer, radius, edge), r) || containsRect(insetRect(outer, edge, radius), r);
}

Rect unionRect(const Rect& a, const Rect& b) {
    // Without these two checks an empty rectangle's origin would stretch the union.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    double x0 = std::min(a.minX(), b.minX()), x1 = std::max(a.maxX(), b.maxX());
    double y0 = std::min(a.minY(), b.minY()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect insetRect(const Rect& r, double dx, double dy) {
    // Insetting by more than half a side gives a negative size, which isEmpty() reports as empty.
    return Rect(r.minX() + dx, r.minY() + dy, r.width() - 2 * dx, r.height() - 2 * dy);
}

Rect integralRect(const Rect& r) {
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    // The far edges are rounded, not the size: x = 0.6 with width 1 ends at 1.6, so the result
    // spans 0 to 2.
    double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect centerRect(const Rect& r, const Rect& on, bool rounding) {
    Rect out = r;
    out.origin.x = on.origin.x + (on.size.width - r.size.width) / 2;
    out.origin.y = on.origin.y + (on.size.height - r.size.height) / 2;
    if (rounding) {
        // std::round takes halves away from zero: a width of 5 centred on 0 to 10 starts at 2.5
        // and moves to 3.
        out.origin.x = std::round(out.origin.x);
        out.origin.y = std::round(out.origin.y);
        out.size.width = std::round(out.size.width);
        out.size.height = std::round(out.size.height);
    }
    return out;
}

namespace {
// One axis of the keep-inside rule.
double keepAxisInside(double start, double length, double boundStart, double boundLength, bool rounding) {
    // Rounding goes up at the start and down at the end, so that it does not push the rectangle
    // back out over the edge it was moved from.
    if (start < boundStart) return rounding ? std::ceil(boundStart) : boundStart;
    if (start + length > boundStart + boundLength) {
        // A span longer than its bounds can end up before their start: length 12 at 1 in bounds 0
        // to 10 moves to -2.
        double v = boundStart + boundLength - length;
        return rounding ? std::floor(v) : v;
    }
    return start;
}
}  // namespace

Rect keepInside(const Rect& r, const Rect& bounds, bool rounding) {
    if (r.width() > bounds.width() && r.height() > bounds.height()) return Rect();
    Rect out = r;
    // The size is rounded before the containment test because a larger size may no longer fit.
    if (rounding) {
        out.size.width = std::round(out.size.width);
        out.size.height = std::round(out.size.height);
    }
    // A rectangle that already fits keeps its origin, even a fractional one.
    if (containsRect(bounds, out)) return out;
    out.origin.x = keepAxisInside(out.minX(), out.width(), bounds.minX(), bounds.width(), rounding);
    out.origin.y = keepAxisInside(out.minY(), out.height(), bounds.minY(), bounds.height(), rounding);
    return out;
}

}  // namespace lumo
