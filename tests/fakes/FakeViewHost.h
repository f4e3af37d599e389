#pragma once
// A grid host for tests: it records every redraw, cursor change, beep and hide,
// and answers the frame, the panel's largest size, the key-window state and the
// modifier state that the test sets. Hides may come from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "grid/IconViewHost.h"

namespace lumo::testing {

class FakeViewHost : public IconViewHost {
public:
    // ---- set by the test ----
    Size frame{0, 0};
    Size maxSize{1000, 1000};
    double scale = 1;  // device pixels per point of the screen the grid is on
    std::function<Size()> maxSizeFrom;  // when set, asked instead of maxSize (e.g. the panel)
    Point windowOffset{0, 0};  // a window point minus this is the view point
    bool keyWindow = true;
    std::uint64_t eventModifierFlags = 0;
    std::uint32_t hardwareModifiers = 0;
    bool userFocus = true;        // no sheet covers the panel
    bool applicationActive = true;
    bool pointerElsewhereInPanel = false;  // over the group bar, say
    Point screenOffset{0, 0};     // a view point plus this is the screen point
    // Runs inside dragIcon, as the desktop's drag would run its drop.
    std::function<void(const IconDrag&)> duringDrag;

    // ---- recorded ----
    int wholeRedraws = 0;
    std::vector<Rect> redrawnRects;
    std::vector<GridCursor> cursors;
    int beeps = 0;
    std::atomic<int> hides{0};
    std::vector<IconDrag> drags;
    int activations = 0;
    int slidesOnscreen = 0;
    int slidesBack = 0;
    std::vector<Point> poofs;
    int visibleRectChanges = 0;

    void clearRecords() {
        wholeRedraws = 0;
        redrawnRects.clear();
        cursors.clear();
        beeps = 0;
        hides = 0;
        drags.clear();
        activations = slidesOnscreen = slidesBack = 0;
        poofs.clear();
        visibleRectChanges = 0;
    }
    bool redrew(const Rect& rect) const {
        for (const Rect& r : redrawnRects)
            if (r == rect) return true;
        return false;
    }

    void setNeedsDisplay() override { ++wholeRedraws; }
    void setNeedsDisplayInRect(const Rect& rect) override { redrawnRects.push_back(rect); }
    Size frameSize() const override { return frame; }
    void visibleRectDidChange() override { ++visibleRectChanges; }
    Size maxIconViewSize() const override { return maxSizeFrom ? maxSizeFrom() : maxSize; }
    double backingScaleFactor() const override { return scale; }
    Point convertFromWindow(Point p) const override { return Point{p.x - windowOffset.x, p.y - windowOffset.y}; }
    void setCursor(GridCursor cursor) override { cursors.push_back(cursor); }
    void beep() override { ++beeps; }
    bool isPanelKeyWindow() const override { return keyWindow; }
    void hidePanel() override { ++hides; }
    std::uint64_t currentEventModifierFlags() const override { return eventModifierFlags; }
    std::uint32_t hardwareKeyModifiers() const override { return hardwareModifiers; }
    void dragIcon(const IconDrag& drag) override {
        drags.push_back(drag);
        if (duringDrag) duringDrag(drag);
    }
    bool iconViewHasUserFocus() const override { return userFocus; }
    bool isApplicationActive() const override { return applicationActive; }
    void activateApplication() override {
        ++activations;
        applicationActive = true;
    }
    void slideOnscreen() override { ++slidesOnscreen; }
    void slideBack() override { ++slidesBack; }
    bool isPointerElsewhereInPanel() const override { return pointerElsewhereInPanel; }
    Point convertToScreen(Point p) const override { return Point{p.x + screenOffset.x, p.y + screenOffset.y}; }
    void showPoof(Point viewPoint) override { poofs.push_back(viewPoint); }
};

}  // namespace lumo::testing
