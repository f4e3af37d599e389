#pragma once
// What the group bar asks of its widget: redrawing, measuring a label, and its
// place in the panel. The Qt widget implements it; tests use a fake.

#include <string>

#include "support/Canvas.h"
#include "support/Geometry.h"

namespace lumo {

class StatsControlHost {
public:
    virtual ~StatsControlHost() = default;

    virtual void setNeedsDisplay() = 0;
    // The size of `text` drawn with `attributes`, in points.
    virtual Size measureText(const std::string& text, const TextAttributes& attributes) = 0;
    // The bar's frame in its superview, and the superview's width; the bar grows to the right.
    virtual Rect frame() const = 0;
    virtual double superviewWidth() const = 0;
    virtual void setFrameSize(Size size) = 0;
};

}  // namespace lumo
