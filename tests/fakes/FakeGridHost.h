/*
 * Answers a grid's geometry questions from public fields a test can change and tallies its
 * requests in plain counters, with no real window behind it.
 */
#pragma once
// The smallest host a grid can live in: it records redraw requests and hides.

#include "grid/IconViewHost.h"

namespace lumo::testing {

class FakeGridHost : public IconViewHost {
public:
    void setNeedsDisplay() override { ++redraws; }
    // The rectangle is dropped; partial and full redraws add to the same count.
    void setNeedsDisplayInRect(const Rect&) override { ++redraws; }
    Size frameSize() const override { return size; }
    Size maxIconViewSize() const override { return maxSize; }
    // Identity: window points are already the host's own.
    Point convertFromWindow(Point p) const override { return p; }
    void setCursor(GridCursor) override {}
    void beep() override { ++beeps; }
    bool isPanelKeyWindow() const override { return true; }
    void hidePanel() override { ++hides; }
    // Both modifier queries report no key held.
    std::uint64_t currentEventModifierFlags() const override { return 0; }
    std::uint32_t hardwareKeyModifiers() const override { return 0; }

    Size size{400, 300};
    Size maxSize{1200, 800};
    int redraws = 0, beeps = 0, hides = 0;
};

}  // namespace lumo::testing
