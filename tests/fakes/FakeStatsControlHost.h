#pragma once
// A group bar's widget for tests: a frame inside a superview of a set width, labels
// measured by a table (unknown texts 6 points a character, 12 high), redraws counted.

#include <map>
#include <string>

#include "window/StatsControlHost.h"

namespace lumo::testing {

class FakeStatsControlHost : public StatsControlHost {
public:
    Rect barFrame{20, 0, 400, 20};
    double superview = 440;
    std::map<std::string, double> labelWidths;
    int redraws = 0;

    void setNeedsDisplay() override { ++redraws; }
    Size measureText(const std::string& text, const TextAttributes&) override {
        auto found = labelWidths.find(text);
        return {found != labelWidths.end() ? found->second : 6.0 * double(text.size()), 12};
    }
    Rect frame() const override { return barFrame; }
    double superviewWidth() const override { return superview; }
    void setFrameSize(Size size) override { barFrame.size = size; }
};

}  // namespace lumo::testing
