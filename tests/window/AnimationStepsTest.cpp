// The steps of the panel's blocking fades and slides: the same curve over the same
// duration, whatever the cadence of the steps.

#include "window/AnimationSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo {
namespace {

struct Step {
    double elapsed;
    double progress;
};

// Takes the steps as a window does, each at the time the previous one said, `late`
// seconds after it (the main loop does not wake to the microsecond); returns them
// and the time at which the animation ends.
std::vector<Step> run(const AnimationSteps& steps, double late, double& end) {
    std::vector<Step> taken;
    double now = 0;
    for (;;) {
        const bool last = steps.isLastStep(now);
        taken.push_back({now, steps.progressAt(now)});
        now += steps.delayAfter(now);
        if (last) break;
        now += late;
    }
    end = now;
    return taken;
}

TEST(AnimationStepsTest, EachStepShowsTheCurveAtTheEndOfItsTickAndTheLastHoldsTheEndValue) {
    constexpr double tick = AnimationSteps::kTickSeconds;
    struct Case {
        const char* what;
        double seconds;
        Ease ease;
        double late;
    } const cases[] = {
        {"the panel's fade-in", 0.25, Ease::In, 0},
        {"a fade-in whose steps come late", 0.25, Ease::In, 0.0013},
        {"the panel's fade-out", 0.25, Ease::Out, 0},
        {"a slide", 0.25, Ease::InOut, 0.0005},
        {"an animation shorter than a tick", 0.005, Ease::In, 0},
    };
    for (const Case& c : cases) {
        const AnimationSteps steps(c.seconds, c.ease);
        double end = 0;
        const std::vector<Step> taken = run(steps, c.late, end);
        // The whole duration, no more: the last step waits for the end, never past it.
        EXPECT_NEAR(end, c.seconds, 1e-9) << c.what;
        EXPECT_EQ(taken.back().progress, 1.0) << c.what;
        EXPECT_GE(taken.back().elapsed + tick, c.seconds) << c.what;
        double previous = 0;
        for (const Step& step : taken) {
            EXPECT_GT(step.progress, previous) << c.what << " at " << step.elapsed;
            if (step.progress < 1) {
                EXPECT_DOUBLE_EQ(step.progress, easedProgress((step.elapsed + tick) / c.seconds, c.ease))
                    << c.what << " at " << step.elapsed;
            }
            previous = step.progress;
        }
    }
}

TEST(AnimationStepsTest, TheFadeInStartsFromZeroAlongTheEaseInCurve) {
    const AnimationSteps fade(0.25, Ease::In);
    // The first step is taken at the start and already moves off the opacity the panel was mapped at.
    EXPECT_DOUBLE_EQ(fade.progressAt(0), (0.008 / 0.25) * (0.008 / 0.25));
    EXPECT_DOUBLE_EQ(fade.progressAt(0.117), (0.125 / 0.25) * (0.125 / 0.25));  // half way, a quarter
    EXPECT_EQ(fade.progressAt(0.242), 1.0);
    EXPECT_EQ(fade.progressAt(0.3), 1.0);
    const struct {
        Ease ease;
        double half;
    } curves[] = {{Ease::In, 0.25}, {Ease::Out, 0.75}, {Ease::InOut, 0.5}};
    for (const auto& curve : curves) {
        EXPECT_DOUBLE_EQ(easedProgress(0, curve.ease), 0);
        EXPECT_DOUBLE_EQ(easedProgress(0.5, curve.ease), curve.half);
        EXPECT_DOUBLE_EQ(easedProgress(1, curve.ease), 1);
    }
}

TEST(AnimationStepsTest, StepsKeepTheirCadenceWhenOneComesLate) {
    const AnimationSteps fade(0.25, Ease::In);
    EXPECT_NEAR(fade.delayAfter(0), 0.008, 1e-12);
    // Woken 2.3 ms late, the next step still falls on the next whole tick.
    EXPECT_NEAR(fade.delayAfter(0.0103), 0.0057, 1e-12);
    // After the last step, only the rest of the duration.
    EXPECT_NEAR(fade.delayAfter(0.245), 0.005, 1e-12);
    EXPECT_EQ(fade.delayAfter(0.3), 0.0);
    const AnimationSteps none(0, Ease::In);
    EXPECT_TRUE(none.isLastStep(0));
    EXPECT_EQ(none.progressAt(0), 1.0);
    EXPECT_EQ(none.delayAfter(0), 0.0);
}

}  // namespace
}  // namespace lumo
