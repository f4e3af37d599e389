// The panel's body repainted in part, as a key or a selection change asks, gives the
// pixels of the whole body painted at once, with and without the border and blending.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "QtTestApp.h"
#include "support/PreferenceKeys.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/QPainterCanvas.h"
#include "ui/qt/ScreenGeometry.h"
#include "window/LMBkgndView.h"

namespace lumo {
namespace {

constexpr int kWidth = 420, kHeight = 300;

QImage painted(const LMBkgndView& body, const Rect& dirty) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterCanvas canvas(painter, kHeight);
    body.drawRect(canvas, Rect(0, 0, kWidth, kHeight), dirty);
    return image;
}

TEST(PanelBodyRepaintTest, APartRepaintedGivesThePixelsOfTheWholeBody) {
    testing::qtTestApp();
    const Rect parts[] = {
        Rect(100, 80, 150, 90),               // the middle, where a filter string goes
        Rect(0, 120, kWidth, 40),             // across the whole width, over the border
        Rect(3, 40, 20, 200),                 // just inside the border
        Rect(30, 2, 300, 26),                 // along the bottom edge, between the corners
        Rect(kWidth - 35, kHeight - 35, 35, 35),  // a rounded corner
    };
    for (const bool border : {false, true})
        for (const bool blended : {true, false}) {
            Preferences store;
            store.registerDefaults(defaultsRegisteredBy(Registrar::Panel));
            store.setBool(kDrawWindowBorderKey, border);
            store.setObject(kWindowAlphaKey, Value(0.7));
            LMBkgndView body(store, [] {});
            body.setBlended(blended);
            const QImage whole = painted(body, Rect(0, 0, kWidth, kHeight));
            for (const Rect& part : parts) {
                const QImage repainted = painted(body, part);
                const QRect shown = widgetRectFromView(part, kHeight).toAlignedRect();
                int differing = 0, outside = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const bool inside = shown.contains(x, y);
                        if (inside && repainted.pixel(x, y) != whole.pixel(x, y)) ++differing;
                        if (!inside && qAlpha(repainted.pixel(x, y)) != 0) ++outside;
                    }
                const std::string what = std::string(border ? "border" : "no border") + (blended ? ", blended" : ", opaque") +
                                         ", part at " + std::to_string(part.minX()) + "," + std::to_string(part.minY());
                EXPECT_EQ(differing, 0) << what;
                EXPECT_EQ(outside, 0) << what << ": painted outside the part";
            }
        }
}

}  // namespace
}  // namespace lumo
