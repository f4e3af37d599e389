#pragma once
// An overlay's widget for tests: a size, counted redraws, and a fade that runs
// until the test ends it.

#include <functional>
#include <vector>

#include "support/RecordingCanvas.h"
#include "window/OverlayHost.h"

namespace lumo::testing {

class FakeOverlayHost : public OverlayHost {
public:
    Size size{600, 400};
    int redraws = 0;
    bool fading = false;
    bool hidden = false;  // the fade hides the overlay at its end
    double fadeSeconds = 0;
    std::function<void()> fadeFinished;

    std::vector<Rect> redrawnRects;
    Rect fadeArea;

    void setNeedsDisplay() override { ++redraws; }
    void setNeedsDisplayInRect(const Rect& rect) override {
        ++redraws;
        redrawnRects.push_back(rect);
    }
    // As a RecordingCanvas measures by default, so that drawing and redrawing agree.
    Size measureText(const std::string& text, const TextAttributes& attributes) override {
        return approximateTextSize(text, attributes);
    }
    Size boundsSize() const override { return size; }
    Point gridOrigin() const override { return origin; }
    Point origin;
    void startFadeOut(double seconds, const Rect& drawn, std::function<void()> finished) override {
        fading = true;
        fadeArea = drawn;
        fadeSeconds = seconds;
        fadeFinished = std::move(finished);
    }
    void stopFadeOut() override {
        fading = false;
        hidden = false;
        fadeFinished = nullptr;
    }
    // The fade ran to its end: the overlay is hidden and told.
    void finishFade() {
        fading = false;
        hidden = true;
        auto finished = std::move(fadeFinished);
        fadeFinished = nullptr;
        if (finished) finished();
    }
};

}  // namespace lumo::testing
