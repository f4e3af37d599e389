#pragma once
// A panel window that records what the panel asked of it; animations end at once,
// after running what the test asks to happen while one runs (a key pressed mid-fade).

#include <functional>
#include <string>
#include <vector>

#include "window/PanelHost.h"

namespace lumo::testing {

class FakePanelHost : public PanelHost {
public:
    Rect frame() const override { return _frame; }
    void setFrame(const Rect& frame) override { _frame = frame; }
    void animateFrame(const Rect& frame, double seconds, Ease) override {
        _frame = frame;
        animations.push_back(seconds);
    }
    bool isVisible() const override { return visible; }
    double opacity() const override { return _opacity; }
    void setOpacity(double opacity) override { _opacity = opacity; }
    void animateOpacity(double opacity, double seconds, Ease) override {
        fades.push_back(seconds);
        const std::size_t generation = ++_fadeGeneration;
        if (auto during = std::move(duringNextFade)) {
            _opacity = (_opacity + opacity) / 2;  // half way when the call comes
            duringNextFade = nullptr;
            during();
        }
        // A fade stopped from inside keeps the opacity the newer one left.
        if (generation == _fadeGeneration) _opacity = opacity;
    }
    void stopAnimations() override {
        ++_fadeGeneration;
        ++stops;
    }
    void orderFront() override {
        visible = true;
        framesOrderedFront.push_back(_frame);
    }
    void orderOut() override { visible = false; }
    void makeKeyAndMain(bool main) override {
        isKey = true;
        isMain = main;
    }
    void setRaised(bool r) override { raised = r; }
    Rect screenVisibleFrame() const override { return visibleFrame; }
    Rect screenFrame() const override { return fullFrame; }
    Rect firstScreenVisibleFrame() const override { return firstVisibleFrame; }
    void fadeGrid(double opacity, double seconds, Ease) override { gridFades.push_back({opacity, seconds}); }
    void setGridSideMargins(double left, double right) override {
        gridLeft = left;
        gridRight = right;
    }
    void setOverlayOpacity(double o) override { overlayOpacity = o; }
    void setOverlayFrame(const Rect& f) override { overlayFrame = f; }
    void setButtonImages(const std::string& close, const std::string& gear) override {
        closeImage = close;
        gearImage = gear;
    }
    void redrawBackground() override { ++backgroundRedraws; }

    Rect _frame;
    std::vector<Rect> framesOrderedFront;  // the frame at each showing
    double _opacity = 1;
    bool visible = false, isKey = false, isMain = false, raised = false;
    Rect visibleFrame{0, 0, 1440, 875};
    Rect fullFrame{0, 0, 1440, 900};
    Rect firstVisibleFrame;
    double gridLeft = -1, gridRight = -1;  // -1 until the panel places the grid
    double overlayOpacity = 1;
    Rect overlayFrame;
    std::string closeImage, gearImage;
    int backgroundRedraws = 0;
    std::vector<double> animations, fades;
    std::vector<std::pair<double, double>> gridFades;  // opacity, seconds
    std::function<void()> duringNextFade;
    int stops = 0;
    std::size_t _fadeGeneration = 0;
};

}  // namespace lumo::testing
