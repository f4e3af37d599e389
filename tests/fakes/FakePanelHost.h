#pragma once
// A panel window that records what the panel asked of it; animations end at once.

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
        _opacity = opacity;
        fades.push_back(seconds);
    }
    void orderFront() override { visible = true; }
    void orderOut() override { visible = false; }
    void makeKeyAndMain(bool main) override {
        isKey = true;
        isMain = main;
    }
    void setRaised(bool r) override { raised = r; }
    Rect screenVisibleFrame() const override { return visibleFrame; }
    Rect screenFrame() const override { return fullFrame; }
    Rect firstScreenVisibleFrame() const override { return firstVisibleFrame; }
    void setOverlayOpacity(double o) override { overlayOpacity = o; }
    void setOverlayFrame(const Rect& f) override { overlayFrame = f; }
    void setButtonImages(const std::string& close, const std::string& gear) override {
        closeImage = close;
        gearImage = gear;
    }
    void redrawBackground() override { ++backgroundRedraws; }

    Rect _frame;
    double _opacity = 1;
    bool visible = false, isKey = false, isMain = false, raised = false;
    Rect visibleFrame{0, 0, 1440, 875};
    Rect fullFrame{0, 0, 1440, 900};
    Rect firstVisibleFrame;
    double overlayOpacity = 1;
    Rect overlayFrame;
    std::string closeImage, gearImage;
    int backgroundRedraws = 0;
    std::vector<double> animations, fades;
};

}  // namespace lumo::testing
