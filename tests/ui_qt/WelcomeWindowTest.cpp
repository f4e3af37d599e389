#include "ui/qt/WelcomeWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "QtTestApp.h"
#include "catalog/CatalogResources.h"
#include "fakes/TempFolder.h"
#include "shell/LMWelcomeAssistant.h"
#include "support/Log.h"
#include "support/Preferences.h"
#include "ui/qt/DocumentPageView.h"

namespace lumo {
namespace {

using namespace lumo::testing;

// The welcome document as the build made it.
const std::string kMadeResources = std::string(LUMO_BINARY_DIR) + "/resources";

class WelcomeWindowTest : public ::testing::Test {
protected:
    WelcomeWindowTest() {
        setResourceFolder(tmp.path());  // holds no document: the made folder does
        LMWelcomeAssistant::registerDefaults(prefs);
        window.setStepActions([this] { assistant.showNextStep(); }, [this] { assistant.showPreviousStep(); });
    }

    void open() { assistant.openWithPDFName(kWelcomeDocumentName); }
    std::string counter() const { return window.stepLabel()->text().toStdString(); }

    bool _qt = (qtTestApp(), true);  // before the first widget member
    TempFolder tmp;
    Preferences prefs;
    WelcomeWindow window;
    LMWelcomeAssistant assistant{window, prefs};
};

TEST_F(WelcomeWindowTest, PagesThroughTheMadeDocumentAndEndsTheTour) {
    addMadeResourceFolder(kMadeResources);
    open();
    ASSERT_TRUE(window.isVisible()) << "the welcome document was not made into " << kMadeResources;
    EXPECT_EQ(window.windowTitle(), "Welcome to Lumo");
    EXPECT_EQ(counter(), "1 of 6");
    EXPECT_FALSE(window.prevButton()->isEnabled());
    EXPECT_GE(window.width(), WelcomeWindow::kMinimumWidth);
    EXPECT_GE(window.height(), WelcomeWindow::kMinimumHeight);

    for (int i = 0; i < 4; ++i) window.nextButton()->click();
    EXPECT_EQ(counter(), "5 of 6");
    EXPECT_EQ(window.nextButton()->text(), "Next");
    window.nextButton()->click();
    EXPECT_EQ(counter(), "6 of 6");
    EXPECT_EQ(window.nextButton()->text(), "Close");
    EXPECT_FALSE(prefs.boolForKey("showWelcomeWindow"));
    window.prevButton()->click();
    EXPECT_EQ(counter(), "5 of 6");
    window.nextButton()->click();
    window.nextButton()->click();
    EXPECT_FALSE(window.isVisible()) << "Close on the last page closes the window";

    open();
    EXPECT_EQ(counter(), "1 of 6") << "after the tour the next opening starts again";
}

TEST_F(WelcomeWindowTest, EscapeDeleteAndCtrlWCloseTheWindowAtTheRememberedPage) {
    addMadeResourceFolder(kMadeResources);
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier},
                          {"Delete", Qt::Key_Delete, Qt::NoModifier},
                          {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const Case& c : cases) {
        prefs.setInteger("lastShownWelcomeStep", 3);
        open();
        ASSERT_TRUE(window.isVisible()) << c.what;
        EXPECT_EQ(counter(), "3 of 6") << c.what;
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(window.documentWidget(), &key);
        EXPECT_FALSE(window.isVisible()) << c.what << " left the window open";
        window.close();
    }
}

TEST_F(WelcomeWindowTest, ReturnAndSpacePressNext) {
    addMadeResourceFolder(kMadeResources);
    open();
    ASSERT_TRUE(window.isVisible());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.documentWidget(), &enter);
    EXPECT_EQ(counter(), "2 of 6") << "Return";
    EXPECT_EQ(window.focusWidget(), window.nextButton()) << "the keyboard is with Next, for Space";
    EXPECT_EQ(window.documentWidget()->focusPolicy(), Qt::NoFocus);
}

// Where the window goes: beside the panel, never over it where there is room, and on a
// small screen shrunk to fit its available area with its button row in sight.
TEST_F(WelcomeWindowTest, OpensBesideThePanelAndFitsTheAvailableArea) {
    addMadeResourceFolder(kMadeResources);
    QWidget panel;
    panel.setGeometry(20, 20, 120, 100);
    panel.show();
    window.setPanel(&panel);
    open();
    ASSERT_TRUE(window.isVisible());
    const QRect available = window.screen()->availableGeometry();
    EXPECT_FALSE(window.frameGeometry().intersects(panel.frameGeometry()))
        << "the window covers the panel on a screen with room beside it";
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    // The first scan finds more applications and the panel grows under the open window.
    panel.setGeometry(20, 20, 300, 200);
    EXPECT_FALSE(window.frameGeometry().intersects(panel.frameGeometry()))
        << "the panel grew under the window, which stayed where it was";
    window.close();

    // A screen of the common size with the panel in its middle: no side holds the page at
    // its size, and the window is shown smaller beside the panel rather than over its buttons.
    panel.setGeometry(478, 293, 324, 214);
    const QRect common(0, 0, 1280, 800);
    window.placeWithin(common);
    const QRect beside(window.pos(), window.size());
    EXPECT_FALSE(beside.intersects(panel.frameGeometry()))
        << "the window covers the panel at " << beside.x() << "," << beside.y() << " " << beside.width() << "x"
        << beside.height();
    EXPECT_TRUE(common.contains(beside));
    EXPECT_GE(beside.width(), WelcomeWindow::kMinimumWidth);

    // A wider panel leaves no side room for a readable page: the page keeps a size whose
    // text can be read, and covers part of the panel instead of shrinking to a few pixels.
    panel.setGeometry(359, 293, 562, 214);
    window.placeWithin(common);
    const QRect over(window.pos(), window.size());
    EXPECT_GE(over.width(), WelcomeWindow::kReadableWidth) << "squeezed to " << over.width();
    EXPECT_LE(over.width(), 460) << "at its readable size it covers the least of the panel";
    EXPECT_TRUE(common.contains(over));

    struct Case {
        const char* what;
        QRect area;
    } cases[] = {{"640x480", QRect(0, 0, 640, 480)}, {"640x480 under a top bar", QRect(0, 24, 640, 456)},
                 {"smaller than the smallest window", QRect(0, 0, 300, 280)}};
    panel.setGeometry(160, 120, 320, 240);
    for (const Case& c : cases) {
        window.placeWithin(c.area);
        const QRect frame(window.pos(), window.size());
        EXPECT_TRUE(c.area.contains(frame)) << c.what << ": the window is at " << frame.x() << "," << frame.y()
                                            << " " << frame.width() << "x" << frame.height();
        window.show();
        const QRect next(window.nextButton()->mapTo(&window, QPoint(0, 0)), window.nextButton()->size());
        EXPECT_TRUE(window.rect().contains(next)) << c.what << ": Next is cut off";
        window.close();
    }
}

// The page view comes from a module opened with the first document: what it draws is the
// page itself, dark text on white.
TEST_F(WelcomeWindowTest, TheLateLoadedViewDrawsThePage) {
    addMadeResourceFolder(kMadeResources);
    open();
    ASSERT_TRUE(window.isVisible());
    ASSERT_NE(window.documentWidget(), nullptr);
    // The view renders a page once it is painted, and shows it on a later paint.
    QImage page;
    int white = 0, dark = 0, samples = 0;
    QElapsedTimer waited;
    waited.start();
    while (dark <= 50 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        page = window.documentWidget()->grab().toImage();
        white = dark = samples = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2, ++samples) {
                const int gray = qGray(page.pixel(x, y));
                white += gray > 245;
                dark += gray < 80;
            }
    }
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(white, samples / 2) << "the page is not on white";
    EXPECT_GT(dark, 50) << "no text on the page";
}

TEST_F(WelcomeWindowTest, WithoutTheDocumentModuleTheWindowSaysSoAndStaysHidden) {
    addMadeResourceFolder(kMadeResources);
    const std::vector<std::string> standard = documentModuleFolders();
    setDocumentModuleFolders({tmp.path()});
    LogCapture log;
    open();
    setDocumentModuleFolders(standard);
    EXPECT_TRUE(log.contains("The document view could not be loaded"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.hasDocument());
    EXPECT_EQ(window.documentWidget(), nullptr);
    open();  // found again where it is: the window opens
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(counter(), "1 of 6");
}

TEST_F(WelcomeWindowTest, AMissingDocumentIsLoggedAndTheWindowStaysHidden) {
    LogCapture log;
    assistant.openWithPDFName("No Such Document");
    EXPECT_TRUE(log.contains("PDF not found for welcome window"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.hasDocument());
    // The PDF engine starts with a document only: a Lumo whose tour is done never pays for it.
    EXPECT_EQ(window.documentWidget(), nullptr);
    EXPECT_EQ(window.currentPageIndex(), 0);
    window.goToPageIndex(2);  // no view to page: nothing happens
}

}  // namespace
}  // namespace lumo
