#include "window/AnimationSteps.h"

#include <algorithm>
#include <cmath>

namespace lumo {

double easedProgress(double t, Ease ease) {
    switch (ease) {
    case Ease::In: return t * t;
    case Ease::Out: return t * (2 - t);
    case Ease::InOut: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

double AnimationSteps::progressAt(double elapsed) const {
    if (!(_seconds > 0) || isLastStep(elapsed)) return 1;
    return easedProgress(std::clamp((elapsed + kTickSeconds) / _seconds, 0.0, 1.0), _ease);
}

// Steps fall on whole ticks from the start: a late step does not push the later ones back.
double AnimationSteps::delayAfter(double elapsed) const {
    if (isLastStep(elapsed)) return std::max(0.0, _seconds - elapsed);
    const double next = (std::floor(elapsed / kTickSeconds) + 1) * kTickSeconds;
    return std::max(0.0, next - elapsed);
}

}  // namespace lumo
