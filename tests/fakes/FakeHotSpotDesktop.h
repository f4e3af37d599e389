#pragma once
// A main screen and hot-spot windows for tests: each window records where it
// was made, whether it is in front and how often it was redrawn.

#include <memory>
#include <vector>

#include "shell/HotSpotWindow.h"
#include "shell/LMHotSpotView.h"

namespace lumo::testing {

class FakeHotSpotWindow : public LMHotSpotWindow {
public:
    FakeHotSpotWindow(Rect f, LMHotSpotView& v, int& alive) : frame(f), view(v), _alive(alive) { ++_alive; }
    ~FakeHotSpotWindow() override { --_alive; }
    void orderFront() override { inFront = true; }
    void orderOut() override { inFront = false; }
    void setNeedsDisplay(bool) override { ++redraws; }

    Rect frame;
    LMHotSpotView& view;
    bool inFront = false;
    int redraws = 0;

private:
    int& _alive;
};

class FakeHotSpotDesktop : public HotSpotDesktop {
public:
    Rect mainScreenFrame() const override { return screen; }
    std::unique_ptr<LMHotSpotWindow> hotSpotWindow(const Rect& frame, LMHotSpotView& view) override {
        auto window = std::make_unique<FakeHotSpotWindow>(frame, view, windowsAlive);
        last = window.get();
        return window;
    }

    Rect screen{0, 0, 1440, 900};
    FakeHotSpotWindow* last = nullptr;  // the newest window; valid while it is alive
    int windowsAlive = 0;
};

}  // namespace lumo::testing
