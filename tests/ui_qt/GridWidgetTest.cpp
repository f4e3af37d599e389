// The grid's widget: the puff lands where the core asked for it, and what a Qt
// drag carries reaches the core as Lumo's type, local files and other addresses.

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "QtTestApp.h"
#include "grid/LMDragPayload.h"
#include "support/Canvas.h"
#include "ui/qt/GridWidget.h"
#include "ui/qt/QtEventTranslation.h"

namespace lumo {
namespace {

using testing::qtTestApp;

int brightness(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

TEST(GridWidget, PuffIsDrawnAtTheViewPointOverWhatTheCanvasPainted) {
    qtTestApp();
    GridWidget widget;
    widget.resize(200, 200);
    // The grid's own painting goes through a canvas, which flips the painter.
    widget.setPainter([](Canvas& canvas, const std::vector<Rect>&) { canvas.fillRect(Rect(0, 0, 200, 200), Color::black()); });
    widget.showPoof(Point{50, 150});  // view coordinates: y up, so 50 points from the top

    const QImage shot = widget.grab().toImage();
    EXPECT_GT(brightness(shot, 50, 50), 100);
    EXPECT_LT(brightness(shot, 50, 150), 30);  // not mirrored to the bottom
    EXPECT_LT(brightness(shot, 150, 150), 30);
}

TEST(GridWidget, DragContentsAsTheGridReadsThem) {
    qtTestApp();
    QMimeData data;
    data.setData(kLumoAppDragType, QByteArray("payload"));
    data.setUrls({QUrl::fromLocalFile("/tmp/a b;$(c)'d\".txt"), QUrl("https://example.org/x?y=1"),
                  QUrl("file:///tmp/%2Dleading"), QUrl()});
    const DraggingInfo drag = draggingInfoFromQt(data, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(drag.lumoAppData);
    EXPECT_EQ(std::string(drag.lumoAppData->begin(), drag.lumoAppData->end()), "payload");
    EXPECT_EQ(drag.fileNames, (std::vector<std::string>{"/tmp/a b;$(c)'d\".txt", "/tmp/-leading"}));
    EXPECT_EQ(drag.urls, (std::vector<std::string>{"https://example.org/x?y=1"}));
    EXPECT_EQ(drag.modifierFlags, ModifierFlag::Command | ModifierFlag::Shift);

    QMimeData plain;
    plain.setText("no addresses here");
    const DraggingInfo nothing = draggingInfoFromQt(plain, Qt::NoModifier);
    EXPECT_FALSE(nothing.lumoAppData);
    EXPECT_FALSE(nothing.hasFiles());
}

}  // namespace
}  // namespace lumo
