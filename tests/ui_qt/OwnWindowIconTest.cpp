#include "ui/qt/OwnWindowIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "catalog/CatalogResources.h"
#include "support/Bitmap.h"
#include "support/Image.h"
#include "ui/qt/OffscreenImageRenderer.h"
#include "ui/qt/QtDockTile.h"
#include "ui_qt/QtTestApp.h"

namespace lumo {
namespace {

const std::string kMadeResources = std::string(LUMO_BINARY_DIR) + "/resources";

bool svgEngineLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libQt6Svg") != std::string::npos || line.find("libqsvg") != std::string::npos) return true;
    return false;
}

// Lumo's mark is drawn in the middle of its square; a picture that came out empty or
// was never made would leave the window without an icon.
TEST(OwnWindowIcon, HasAPictureAtEverySideWithTheMarkInIt) {
    testing::qtTestApp();
    addMadeResourceFolder(kMadeResources);
    const QIcon icon = ownWindowIcon();
    for (int side : ownIconSides()) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
        const QImage picture = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(picture.size(), QSize(side, side));
        EXPECT_GT(qAlpha(picture.pixel(side / 2, side / 2)), 200);
    }
}

// The point of the pictures: neither the window icon nor the dock tile's picture (the
// first run's progress is drawn on it) may bring in the SVG engine. ctest runs each
// test in a process of its own; run after tests that loaded the engine, there is
// nothing to tell.
TEST(OwnWindowIcon, WindowIconAndDockTileShowWithoutTheSvgEngine) {
    testing::qtTestApp();
    if (svgEngineLoaded()) GTEST_SKIP() << "the SVG engine was loaded by an earlier test in this process";
    addMadeResourceFolder(kMadeResources);
    const QIcon icon = ownWindowIcon();
    for (int side : ownIconSides()) ASSERT_FALSE(icon.pixmap(QSize(side, side)).isNull());
    QtDockTile tile("lumo.desktop", std::string(LUMO_SOURCE_DIR) + "/resources/lumo.svg");
    const ImageRef blank = tile.blankIcon();
    ASSERT_NE(blank, nullptr);
    const std::shared_ptr<const Bitmap> pixels = renderImageToBitmap(*blank, 128, 128);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(pixels->pixel(64, 64)[3], 200);
    EXPECT_FALSE(svgEngineLoaded());
}

}  // namespace
}  // namespace lumo
