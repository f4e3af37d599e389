#pragma once
// The steps by which a window shows a blocking frame or opacity animation. A step
// is taken every tick, on a fixed cadence from the start, and stays on screen until
// the next one replaces it; each step shows the curve's value at the end of its
// tick. The window holds the curve's value at the start (a fade-in maps its window
// at opacity 0), so the first step already moves, and the last step, showing the
// end value, is held until the whole duration has passed.

#include "window/PanelHost.h"

namespace lumo {

// The eased progress for a linear progress t in 0..1.
double easedProgress(double t, Ease ease);

class AnimationSteps {
public:
    static constexpr double kTickSeconds = 0.008;

    AnimationSteps(double seconds, Ease ease) : _seconds(seconds), _ease(ease) {}

    // The eased progress the step taken `elapsed` seconds after the start shows.
    double progressAt(double elapsed) const;
    // Whether the step taken at `elapsed` is the last: it shows the end value.
    bool isLastStep(double elapsed) const { return elapsed + kTickSeconds >= _seconds; }
    // Seconds from `elapsed` to the next step (or, after the last, to the end).
    double delayAfter(double elapsed) const;
    double seconds() const { return _seconds; }

private:
    double _seconds;
    Ease _ease;
};

}  // namespace lumo
