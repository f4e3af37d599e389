// The catalog's colour order with real icon bitmaps: icons load on the queue,
// each record analyses its icon on the main thread, and one second after the
// last icon changed the groups are re-sorted by colour.

#include <gtest/gtest.h>

#include <map>

#include "fakes/CatalogFixture.h"
#include "support/Log.h"
#include "support/NotificationCenter.h"
#include "support/RecordingCanvas.h"

namespace lumo::testing {
namespace {

struct Paint {
    std::uint8_t r, g, b, a;
};

// Paints each application's icon in the colour named by its bundle name; the
// left half of "Split.app" is orange and its right half blue, with soft edges.
class PaintedIconProvider : public IconProvider {
public:
    std::map<std::string, Paint> paints;

    std::shared_ptr<const Bitmap> iconForApplication(const std::string& appPath, int side) override {
        const std::string name = std::filesystem::path(appPath).stem().string();
        auto bitmap = std::make_shared<Bitmap>(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                Paint p = paints.count(name) ? paints.at(name) : Paint{0, 0, 0, 0};
                if (name == "Split") p = x < side / 2 ? Paint{255, 128, 0, 255} : Paint{0, 0, 255, 255};
                if (name == "Split" && (x == 0 || x == side - 1)) p.a = 128;  // soft edges
                bitmap->setStraightPixel(x, y, p.r, p.g, p.b, p.a);
            }
        }
        return bitmap;
    }
};

class AppColorOrder : public CatalogFixture {
protected:
    AppColorOrder() {
        painted.paints = {{"Red", {255, 0, 0, 255}},        {"Green", {0, 255, 0, 255}},
                          {"Blue", {0, 0, 255, 255}},       {"White", {255, 255, 255, 255}},
                          {"MidGray", {128, 128, 128, 255}}, {"Black", {0, 0, 0, 255}},
                          {"Clear", {0, 0, 0, 0}}};
        services->iconProvider = &painted;
    }

    void SetUp() override {
        prefs.setInteger("groupContentsSortOrder", 2);
        LMAppManager& cat = catalog();
        cat.awakeFromNib();
        AppList column;
        for (const char* name : {"Clear", "Black", "White", "Blue", "MidGray", "Green", "Red", "Split"})
            column.push_back(cat.appForPath(bundle(std::string(name) + ".app")));
        cat.setAllApps({column});
    }

    // Loads every icon and lets the queue hand them all over.
    void loadIcons() {
        catalog().loadIconsForApps(catalog().allApps1D());
        drainIconQueue();
    }

    PaintedIconProvider painted;
    LogCapture log;  // the transparent icon reports itself
};

TEST_F(AppColorOrder, ColourfulByHueThenGraysLightestFirstThenIconsWithoutColour) {
    loadIcons();
    ASSERT_TRUE(catalog().isColorSortTimerPending());
    loop.advance(0.9);
    EXPECT_EQ(names(catalog().allApps1D()).front(), "Clear") << "not sorted before the second is up";
    loop.advance(0.1);
    EXPECT_FALSE(catalog().isColorSortTimerPending());
    // Red 12.2 degrees; Split 30.4 (its orange half outweighs the blue one); green 127.7; blue 265.9.
    // Then white 1.0, mid gray 1.23, black 1.5, and the transparent icon last at 10.0.
    EXPECT_EQ(names(catalog().allApps1D()),
              (std::vector<std::string>{"Red", "Split", "Green", "Blue", "White", "MidGray", "Black", "Clear"}));
    EXPECT_EQ(10.0, catalog().appForPath(appPath("Clear.app"))->colorSortValue());
    EXPECT_EQ(1u, log.count("No colors passed to pick & sort method for app: Clear"));
    EXPECT_NEAR(12.17 / 360, catalog().appForPath(appPath("Red.app"))->colorSortValue(), 1e-4);
}

// Icons that keep arriving put the sort off: it comes a second after the last one,
// not a second after the first.
TEST_F(AppColorOrder, IconsArrivingLaterPutTheSortOffToASecondAfterTheLast) {
    loadIcons();
    const LMAppRef late = catalog().appForPath(appPath("Green.app"));
    for (int arrival = 0; arrival < 3; ++arrival) {
        loop.advance(0.6);
        NotificationCenter::defaultCenter().post(kAppIconChangedNotification, late.get());
    }
    loop.advance(0.99);
    EXPECT_TRUE(catalog().isColorSortTimerPending());
    EXPECT_EQ(names(catalog().allApps1D()).front(), "Clear") << "not sorted while icons keep coming";
    loop.advance(0.02);
    EXPECT_FALSE(catalog().isColorSortTimerPending());
    EXPECT_EQ(names(catalog().allApps1D()).front(), "Red");
}

TEST_F(AppColorOrder, ANewWrapHueReordersWithoutReadingTheIconsAgain) {
    loadIcons();
    loop.advance(1.0);
    prefs.setDouble("colorSortWrapHue", 200);
    drainIconQueue();
    loop.advance(1.0);
    // From 200 degrees: blue (265.9) first, then red and Split (orange) past the wrap, then green.
    EXPECT_EQ(names(catalog().allApps1D()),
              (std::vector<std::string>{"Blue", "Red", "Split", "Green", "White", "MidGray", "Black", "Clear"}));
}

TEST_F(AppColorOrder, EveryAnalysisIsAnnouncedWithItsRecord) {
    std::vector<const void*> objects;
    NotificationCenter::defaultCenter().addObserver(&objects, kAppIconChangedNotification,
                                                    [&](const Notification& n) { objects.push_back(n.object); });
    loadIcons();
    NotificationCenter::defaultCenter().removeObserver(&objects);
    ASSERT_EQ(8u, objects.size());
    for (const LMAppRef& app : catalog().allApps1D())
        EXPECT_EQ(1, std::count(objects.begin(), objects.end(), app.get())) << app->baseName();
}

TEST_F(AppColorOrder, RecordsCompareAndDrawTheirSpectrumByColour) {
    loadIcons();
    const LMAppRef red = catalog().appForPath(appPath("Red.app"));
    const LMAppRef gray = catalog().appForPath(appPath("MidGray.app"));
    const LMAppRef clear = catalog().appForPath(appPath("Clear.app"));
    EXPECT_EQ(-1, CompareAppsByColor(red, gray));
    EXPECT_EQ(-1, CompareAppsByColor(gray, clear));
    EXPECT_EQ(1, CompareAppsByColor(clear, red));
    EXPECT_EQ(0, CompareAppsByColor(red, red));

    const ImageRef spectrum = red->spectrumIcon();
    ASSERT_TRUE(spectrum && spectrum->picture());
    EXPECT_EQ(2u, spectrum->picture()->all<canvas_op::FillPath>().size());  // a full disc and its ring
    EXPECT_EQ(clear->loadedIcon(), clear->spectrumIcon()) << "no colours: the stored icon";
}

}  // namespace
}  // namespace lumo::testing
