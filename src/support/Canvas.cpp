/*
 * Builds paths as lists of elements and turns the canvas's convenience calls into path operations.
 * The whole shapes are composed from moveTo, lineTo, arc and close, which return the path so that
 * calls chain. The canvas helpers fill a temporary path and pass it to the virtual fillPath or
 * strokePath.
 */
#include "support/Canvas.h"

#include <algorithm>

namespace lumo {

Path& Path::moveTo(Point p) {
    _elements.push_back({Op::MoveTo, p});
    return *this;
}

Path& Path::lineTo(Point p) {
    _elements.push_back({Op::LineTo, p});
    return *this;
}

Path& Path::arc(Point center, double radius, double startDegrees, double endDegrees, bool clockwise) {
    _elements.push_back({Op::Arc, center, radius, startDegrees, endDegrees, clockwise});
    return *this;
}

Path& Path::close() {
    _elements.push_back({Op::Close, {}});
    return *this;
}

Path& Path::addRect(const Rect& r) {
    return moveTo({r.minX(), r.minY()})
        .lineTo({r.maxX(), r.minY()})
        .lineTo({r.maxX(), r.maxY()})
        .lineTo({r.minX(), r.maxY()})
        .close();
}

Path& Path::addRoundedRect(const Rect& r, double radiusX, double radiusY) {
    // Half of each side is the limit, so that corners cannot overlap: a 10 by 4 rectangle asked
    // for radius 5 gets 2.
    double radius = std::min({radiusX, radiusY, r.width() / 2, r.height() / 2});
    if (radius <= 0) return addRect(r);
    moveTo({r.minX() + radius, r.minY()});
    // The arcs run counter-clockwise from the bottom right corner. No straight edge is added here,
    // because each arc's joining line draws the side before it and close() draws the last.
    arc({r.maxX() - radius, r.minY() + radius}, radius, 270, 360);
    arc({r.maxX() - radius, r.maxY() - radius}, radius, 0, 90);
    arc({r.minX() + radius, r.maxY() - radius}, radius, 90, 180);
    arc({r.minX() + radius, r.minY() + radius}, radius, 180, 270);
    return close();
}

Path& Path::addCapsule(const Rect& r) {
    // A 20 by 6 rectangle gets radius 3, which leaves straight sides of 14.
    double radius = std::min(r.width(), r.height()) / 2;
    return addRoundedRect(r, radius, radius);
}

Path& Path::addOval(const Rect& r) {
    // Circles are exact; other ovals are drawn as their inscribed rounded shape.
    double radius = std::min(r.width(), r.height()) / 2;
    // A 10 by 6 oval therefore has the same elements as the capsule of that rectangle.
    return addRoundedRect(r, radius, radius);
}

Path& Path::addTriangle(Point a, Point b, Point c) { return moveTo(a).lineTo(b).lineTo(c).close(); }

Path& Path::addPieSlice(Point center, double radius, double startDegrees, double endDegrees, bool clockwise) {
    // The arc's joining line from the centre forms the first straight edge, and close() forms the
    // second.
    return moveTo(center).arc(center, radius, startDegrees, endDegrees, clockwise).close();
}

bool Path::operator==(const Path& other) const {
    if (_elements.size() != other._elements.size()) return false;
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        const Element &a = _elements[i], &b = other._elements[i];
        // Fields an operation does not use are compared too; they match because the builders leave
        // them at their defaults.
        if (a.op != b.op || a.point != b.point || a.radius != b.radius || a.startDegrees != b.startDegrees ||
            a.endDegrees != b.endDegrees || a.clockwise != b.clockwise)
            return false;
    }
    return true;
}

void Canvas::strokeRect(const Rect& r, const Color& c, double lineWidth) {
    strokePath(Path().addRect(r), c, lineWidth);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c) {
    fillPath(Path().addRoundedRect(r, radius, radius), c);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, const Color& c, double lineWidth) {
    strokePath(Path().addRoundedRect(r, radius, radius), c, lineWidth);
}

void Canvas::fillCapsule(const Rect& r, const Color& c) { fillPath(Path().addCapsule(r), c); }

void Canvas::strokeCapsule(const Rect& r, const Color& c, double lineWidth) {
    strokePath(Path().addCapsule(r), c, lineWidth);
}

}  // namespace lumo
