// The icon queue analyses an icon's colours on its worker and the record takes
// the result on the main thread: the result must be the one the record would
// have computed itself, and parameters changed while the load ran must win.

#include <gtest/gtest.h>

#include "fakes/CatalogFixture.h"

namespace lumo::testing {
namespace {

class IconAnalysisHandOver : public CatalogFixture {
protected:
    static ColorSortParams params(float wrapHue) {
        ColorSortParams p;
        p.iconSize = 32;
        p.colorFraction = 0.05f;
        p.colorfulness = 0.14f;
        p.lightness = 0.02f;
        p.wrapHue = wrapHue;
        return p;
    }
    // What the record's own analysis gives for the same icon and parameters.
    static AppColorState analysedOnTheMainThread(const LMAppRef& app, const ColorSortParams& p) {
        AppColorState state;
        state.setColorSortParameters(p, app->icon(), app->name());
        return state;
    }
    static void expectSameColours(const AppColorState& a, const AppColorState& b) {
        EXPECT_DOUBLE_EQ(a.colorSortValue(), b.colorSortValue());
        EXPECT_EQ(a.hclColorCount(), b.hclColorCount());
        EXPECT_EQ(a.sortedColors(), b.sortedColors());
        EXPECT_TRUE(a.colorSortParams() == b.colorSortParams());
    }
};

TEST_F(IconAnalysisHandOver, TheWorkersAnalysisIsTheRecordsOwn) {
    LMAppRef app = LMApp::make(bundle("Red.app"), services);
    app->setIconParameters(params(0));
    drainIconQueue();
    ASSERT_TRUE(app->hasLoadedIcon());
    EXPECT_GT(app->colorState().hclColorCount(), 0);
    expectSameColours(app->colorState(), analysedOnTheMainThread(app, params(0)));
}

TEST_F(IconAnalysisHandOver, ParametersChangedDuringTheLoadAreTheOnesUsed) {
    LMAppRef app = LMApp::make(bundle("Red.app"), services);
    icons.closeGate();
    app->setIconParameters(params(0));
    loop.runUntil([&] { return icons.active() == 1; });
    // While the worker holds the old parameters, the record is given new ones whose
    // analysis differs (the hue at which the colour order starts).
    app->setColorSortParameters(params(180));
    icons.openGate();
    drainIconQueue();
    ASSERT_TRUE(app->hasLoadedIcon());
    expectSameColours(app->colorState(), analysedOnTheMainThread(app, params(180)));
    EXPECT_NE(app->colorSortValue(), analysedOnTheMainThread(app, params(0)).colorSortValue());
}

}  // namespace
}  // namespace lumo::testing
