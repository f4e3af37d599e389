#pragma once
// A grid host for tests: it records every redraw, cursor change, beep and hide,
// and answers the frame, the panel's largest size, the key-window state and the
// modifier state that the test sets. Hides may come from any thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "grid/IconViewHost.h"

namespace lumo::testing {

class FakeViewHost : public IconViewHost {
public:
    // ---- set by the test ----
    Size frame{0, 0};
    Size maxSize{1000, 1000};
    Point windowOffset{0, 0};  // a window point minus this is the view point
    bool keyWindow = true;
    std::uint64_t eventModifierFlags = 0;
    std::uint32_t hardwareModifiers = 0;

    // ---- recorded ----
    int wholeRedraws = 0;
    std::vector<Rect> redrawnRects;
    std::vector<GridCursor> cursors;
    int beeps = 0;
    std::atomic<int> hides{0};

    void clearRecords() {
        wholeRedraws = 0;
        redrawnRects.clear();
        cursors.clear();
        beeps = 0;
        hides = 0;
    }
    bool redrew(const Rect& rect) const {
        for (const Rect& r : redrawnRects)
            if (r == rect) return true;
        return false;
    }

    void setNeedsDisplay() override { ++wholeRedraws; }
    void setNeedsDisplayInRect(const Rect& rect) override { redrawnRects.push_back(rect); }
    Size frameSize() const override { return frame; }
    Size maxIconViewSize() const override { return maxSize; }
    Point convertFromWindow(Point p) const override { return Point{p.x - windowOffset.x, p.y - windowOffset.y}; }
    void setCursor(GridCursor cursor) override { cursors.push_back(cursor); }
    void beep() override { ++beeps; }
    bool isPanelKeyWindow() const override { return keyWindow; }
    void hidePanel() override { ++hides; }
    std::uint64_t currentEventModifierFlags() const override { return eventModifierFlags; }
    std::uint32_t hardwareKeyModifiers() const override { return hardwareModifiers; }
};

}  // namespace lumo::testing
