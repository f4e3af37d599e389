// The tray item's widget, and the notifier host's icon, drawing the status
// item's view through QPainter: the icon in the middle, the progress bar in its
// place during a scan; the notifier's reported click toggles.

#include "ui/qt/TrayItemWidget.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/linux/X11SystemTray.h"
#include "shell/LMStatusItemView.h"
#include "support/ManualRunLoop.h"
#include "ui/qt/NotifierTrayItem.h"
#include "ui_qt/QtTestApp.h"

namespace lumo {
namespace {

using namespace lumo::testing;

bool isDark(QRgb pixel) { return qAlpha(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }

// The dark pixels of one row, from the first dark one to the last.
int darkRunWidth(const QImage& image, int row, int fromX, int toX) {
    int first = -1, last = -1;
    for (int x = fromX; x <= toX; ++x)
        if (isDark(image.pixel(x, row))) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

class TrayItemWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtTestApp();
        RunLoop::setMain(&loop);
        widget = std::make_unique<TrayItemWidget>(tray);
        widget->resize(24, 22);
        view = std::make_unique<LMStatusItemView>(widget.get(), nullptr);
        widget->setView(view.get());
    }
    void TearDown() override {
        widget->setView(nullptr);
        view.reset();
        widget.reset();
        RunLoop::setMain(nullptr);
    }

    ManualRunLoop loop;
    X11SystemTray tray{"no-such-display:99"};  // never docks: only drawing is looked at
    std::unique_ptr<TrayItemWidget> widget;
    std::unique_ptr<LMStatusItemView> view;
};

TEST_F(TrayItemWidgetTest, StepThreeOfFourFillsNinePixelsOfTheBar) {
    view->showProgressStep(3, 4);
    QImage shown = widget->grab().toImage();
    shown.save(QString::fromStdString(std::string(LUMO_BINARY_DIR) + "/lumo-tray-progress.png"));
    // The 16 x 16 icon sits at (4, 3) from the top left; the bar's rows are 5 to 16.
    const int middleRow = 11;
    EXPECT_EQ(darkRunWidth(shown, middleRow, 6, 17), 9);
    EXPECT_TRUE(isDark(shown.pixel(5, middleRow))) << "no frame at the bar's left";
    EXPECT_TRUE(isDark(shown.pixel(18, middleRow))) << "no frame at the bar's right";
    EXPECT_FALSE(isDark(shown.pixel(16, middleRow))) << "the bar ran past step 3 of 4";

    // Row 13 runs between two rows of the icon's tiles, column 9 between two columns.
    EXPECT_TRUE(isDark(shown.pixel(5, 13)));
    view->showProgressStep(0, 0);
    QImage normal = widget->grab().toImage();
    EXPECT_FALSE(isDark(normal.pixel(5, 13))) << "the frame stayed after the scan";
    EXPECT_FALSE(isDark(normal.pixel(9, middleRow))) << "the bar stayed after the scan";
    EXPECT_TRUE(isDark(normal.pixel(6, middleRow))) << "the icon did not come back";
}

TEST(NotifierTrayItem, TheIconIsTheViewAndAReportedClickToggles) {
    qtTestApp();
    ManualRunLoop loop;
    RunLoop::setMain(&loop);
    {
        NotifierTrayItem item;
        LMStatusItemView view(&item, nullptr);
        int toggles = 0;
        view.setAction([&] { ++toggles; });
        item.setView(&view);
        view.showProgressStep(3, 4);
        // A 22 x 22 icon: the 16 x 16 picture at (3, 3); the bar's middle row is 11.
        QImage icon = item.trayIcon().icon().pixmap(NotifierTrayItem::kIconSide).toImage();
        ASSERT_EQ(icon.width(), NotifierTrayItem::kIconSide);
        EXPECT_EQ(darkRunWidth(icon, 11, 5, 16), 9) << "the icon does not show step 3 of 4";

        item.activated(QSystemTrayIcon::Trigger);
        loop.advance(1.0);
        EXPECT_EQ(toggles, 1);
        EXPECT_FALSE(view.isHighlighted());
        item.setView(nullptr);
    }
    RunLoop::setMain(nullptr);
}

}  // namespace
}  // namespace lumo
