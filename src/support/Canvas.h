#pragma once
// The drawing interface of every view. Coordinates are the view's own: origin
// at the bottom left, y up. The desktop serves it with QPainter; tests and
// pictures use RecordingCanvas.

#include <memory>
#include <string>
#include <vector>

#include "support/Color.h"
#include "support/Geometry.h"

namespace lumo {

class Image;

// A path of straight lines and circular arcs.
class Path {
public:
    enum class Op { MoveTo, LineTo, Arc, Close };
    struct Element {
        Op op;
        Point point;        // MoveTo, LineTo; the centre for Arc
        double radius = 0;  // Arc
        double startDegrees = 0, endDegrees = 0;
        bool clockwise = false;
    };

    Path& moveTo(Point p);
    Path& lineTo(Point p);
    // An arc around `center` from `startDegrees` to `endDegrees` (0 = +x, counter-clockwise
    // positive); a line joins the current point to the arc's start.
    Path& arc(Point center, double radius, double startDegrees, double endDegrees, bool clockwise = false);
    Path& close();

    // Whole shapes, each a closed subpath.
    Path& addRect(const Rect& r);
    Path& addRoundedRect(const Rect& r, double radiusX, double radiusY);
    // A rectangle whose two short ends are half circles.
    Path& addCapsule(const Rect& r);
    Path& addOval(const Rect& r);
    Path& addTriangle(Point a, Point b, Point c);
    // A pie slice: centre, then the arc, then back to the centre.
    Path& addPieSlice(Point center, double radius, double startDegrees, double endDegrees, bool clockwise = false);

    const std::vector<Element>& elements() const { return _elements; }
    bool isEmpty() const { return _elements.empty(); }
    bool operator==(const Path& other) const;

private:
    std::vector<Element> _elements;
};

struct TextAttributes {
    std::string fontFamily;  // empty: the system font
    double pointSize = 13;
    bool bold = false;
    Color color = Color::black();
    Color shadowColor = Color::clear();  // no shadow when its alpha is 0
    Size shadowOffset;
    double shadowBlur = 0;
    bool operator==(const TextAttributes&) const = default;
};

enum class Interpolation { Default, None, Low, High };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void clipToRect(const Rect& r) = 0;
    virtual void clipToPath(const Path& p, bool evenOdd = false) = 0;

    virtual void fillRect(const Rect& r, const Color& c) = 0;
    virtual void fillPath(const Path& p, const Color& c, bool evenOdd = false) = 0;
    virtual void strokePath(const Path& p, const Color& c, double lineWidth) = 0;
    virtual void drawLine(Point from, Point to, const Color& c, double lineWidth) = 0;
    virtual void drawImage(const Image& image, const Rect& destination, double opacity,
                           Interpolation interpolation = Interpolation::Default) = 0;
    // Draws text with its baseline-left corner of the box at `origin`: the box of
    // measureText() placed with its bottom-left corner at `origin`.
    virtual void drawText(const std::string& text, Point origin, const TextAttributes& attributes) = 0;
    virtual Size measureText(const std::string& text, const TextAttributes& attributes) = 0;

    // Conveniences built on the operations above.
    void strokeRect(const Rect& r, const Color& c, double lineWidth);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void strokeRoundedRect(const Rect& r, double radius, const Color& c, double lineWidth);
    void fillCapsule(const Rect& r, const Color& c);
    void strokeCapsule(const Rect& r, const Color& c, double lineWidth);
};

}  // namespace lumo
