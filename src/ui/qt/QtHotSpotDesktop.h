#pragma once
// The main screen and its hot spots for the controller, on X11.

#include "shell/HotSpotWindow.h"

namespace lumo {

class QtHotSpotDesktop : public HotSpotDesktop {
public:
    // The primary screen's whole area; zero when there is no screen.
    Rect mainScreenFrame() const override;
    std::unique_ptr<LMHotSpotWindow> hotSpotWindow(const Rect& frame, LMHotSpotView& view) override;
};

}  // namespace lumo
