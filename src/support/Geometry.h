#pragma once
// Points, sizes and rectangles in view coordinates: origin at the bottom left, y up.

#include <cmath>

namespace lumo {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    bool isEmpty() const { return !(size.width > 0) || !(size.height > 0); }

    bool operator==(const Rect&) const = default;
};

// The mouse-in-rectangle rule of an unflipped view: the left and top edges
// belong to the rectangle, the right and bottom edges do not.
inline bool mouseInRect(Point p, const Rect& r) {
    return r.minX() <= p.x && p.x < r.maxX() && r.minY() < p.y && p.y <= r.maxY();
}

// Whether `inner` lies wholly inside `outer` (edges included).
bool containsRect(const Rect& outer, const Rect& inner);
Rect intersection(const Rect& a, const Rect& b);  // the zero rectangle when they do not meet
Rect unionRect(const Rect& a, const Rect& b);      // an empty side is ignored
bool intersects(const Rect& a, const Rect& b);
Rect insetRect(const Rect& r, double dx, double dy);
// Every edge moved outward to whole points.
Rect integralRect(const Rect& r);
// Whether every edge of `r` lies on a whole point.
bool isIntegral(const Rect& r);
// Whether `r` lies in the plain inside of `outer` with its corners rounded by `radius`:
// clear of the corners and at least `edge` from each side. Filled there, the rounded
// shape is all one colour.
bool liesInsideRoundedRect(const Rect& outer, double radius, double edge, const Rect& r);

// The centre rule: `r` moved so that its centre lies on the centre of `on`
// (origin = on.origin + (on.size - r.size) / 2), rounded to whole points when asked,
// the size also rounded.
Rect centerRect(const Rect& r, const Rect& on, bool rounding = true);

// The keep-inside rule: `r` moved the least needed to lie inside `bounds`. If `r`
// is both wider and taller than `bounds` the result is the zero rectangle; a
// rectangle wider (or taller) than `bounds` keeps its size and overflows it.
Rect keepInside(const Rect& r, const Rect& bounds, bool rounding = true);

}  // namespace lumo
