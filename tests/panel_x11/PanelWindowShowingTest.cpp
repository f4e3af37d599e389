// The panel's window on a real X server: hidden, it is off the screen and says so;
// shown again, it is back with the keyboard focus and the pixels painted before,
// without a repaint unless something changed while it was hidden.

#include "ui/qt/PanelWindow.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fakes/ChildProcess.h"
#include "fakes/RunQtUntil.h"
#include "fakes/XvfbSession.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/CompositorPresence.h"
#include "window/LMWindow.h"

// Qt's X11 platform opens the accessibility bus through libdbus, which keeps one
// allocation for the life of the process; the leak checker of the sanitizer build
// is told so rather than failing the suite.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace lumo {
namespace {

using lumo::testing::runQtUntil;
using lumo::testing::XvfbSession;

// A child that counts its paints, standing in for the grid.
class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

// One X server and one application for the whole suite: Qt allows a single
// application per process, and it must start after the server.
class PanelWindowShowing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = new XvfbSession(false);
        if (!display->ok()) return;
        static int argc = 1;
        static char name[] = "test_panel_x11";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        application = new QApplication(argc, argv);
        // As desktop themes have it: inactive windows in other colours.
        QPalette themed = QApplication::palette();
        themed.setColor(QPalette::Inactive, QPalette::Window, Qt::gray);
        themed.setColor(QPalette::Inactive, QPalette::Highlight, Qt::lightGray);
        QApplication::setPalette(themed);
    }
    static void TearDownTestSuite() {
        delete application;
        delete display;
    }

    void SetUp() override {
        if (!application) GTEST_SKIP() << "no X server: " << display->error();
        store.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
        LMWindow::registerDefaults(store);
        panel = std::make_unique<PanelWindow>(store);
        grid = new CountingWidget();
        panel->setGridWidget(grid, 10, 10, 10, 10);
        panel->setVisibilityObserver([this](bool shown) { shownChanges.push_back(shown); });
        panel->setGeometry(100, 100, 300, 200);
    }

    // The map state of the panel's window as the X server has it.
    bool mappedOnServer() const {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        auto cookie = xcb_get_window_attributes(c, static_cast<xcb_window_t>(panel->winId()));
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(c, cookie, nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    // The opacity the compositor is told, as the X server has it: Qt keeps its own copy in
    // 256 levels, which reads the faint first step of a fade as 0.
    double opacityOnServer() const {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        const char name[] = "_NET_WM_WINDOW_OPACITY";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (!atom) return -1;
        auto cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(panel->winId()), atom->atom,
                                       XCB_ATOM_CARDINAL, 0, 1);
        std::free(atom);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        double opacity = 1;  // no property: opaque
        if (reply && xcb_get_property_value_length(reply) == 4)
            opacity = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) / double(0xffffffffu);
        std::free(reply);
        return opacity;
    }

    // Hidden, and the application told that it lost the focus (Qt hears of it late).
    void hideAndSettle() {
        panel->orderOut();
        ASSERT_TRUE(runQtUntil([&] { return !mappedOnServer() && !panel->isActiveWindow(); }));
    }

    void showAndSettle() {
        panel->orderFront();
        ASSERT_TRUE(runQtUntil([&] { return mappedOnServer() && panel->isActiveWindow(); }));
        runQtUntil([] { return false; }, 200);  // let the paints that follow a showing happen
    }

    static XvfbSession* display;
    static QApplication* application;
    Preferences store;
    std::unique_ptr<PanelWindow> panel;
    CountingWidget* grid = nullptr;
    std::vector<bool> shownChanges;
};

XvfbSession* PanelWindowShowing::display = nullptr;
QApplication* PanelWindowShowing::application = nullptr;

TEST_F(PanelWindowShowing, HiddenPanelLeavesTheScreenAndComesBackWithTheFocus) {
    showAndSettle();
    ASSERT_GT(grid->paints, 0);

    hideAndSettle();
    EXPECT_FALSE(panel->isVisible());

    showAndSettle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->hasHadFocusSinceShown());
    EXPECT_EQ((std::vector<bool>{true, false, true}), shownChanges);
}

TEST_F(PanelWindowShowing, ShownAgainUnchangedItIsNotRepaintedButChangedItIs) {
    showAndSettle();
    hideAndSettle();
    const int paintsBefore = grid->paints;
    showAndSettle();
    EXPECT_EQ(paintsBefore, grid->paints) << "the focus or the showing repainted an unchanged panel";

    hideAndSettle();
    grid->update();  // something changed while hidden
    showAndSettle();
    EXPECT_GT(grid->paints, paintsBefore);
}

// With a compositor the panel fades in, mapped at opacity 0: the fade blocks for its
// quarter second along the ease-in curve, its first step already shows the panel (no
// step is spent on the opacity it was mapped at), and it ends fully opaque.
TEST_F(PanelWindowShowing, WithACompositorTheFadeInTakesAQuarterSecondFromZeroToOpaque) {
    pid_t compositor = lumo::testing::startChild({"xcompmgr"}, {.diesWithTest = true});
    ASSERT_TRUE(runQtUntil([] { return compositingManagerRunning(); })) << "xcompmgr did not start";
    showAndSettle();
    hideAndSettle();
    panel->setOpacity(0);
    panel->orderFront();

    // The fade keeps the loop's timers running, so a timer can watch its steps.
    std::vector<double> steps;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double now = opacityOnServer();
        if (steps.empty() || steps.back() != now) steps.push_back(now);
    });
    watch.start(0);  // at every turn of the loop, so the first step is seen before the second
    QElapsedTimer clock;
    clock.start();
    panel->animateOpacity(1, 0.25, Ease::In);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    watch.stop();
    lumo::testing::stopChild(compositor);

    EXPECT_GE(seconds, 0.25);
    EXPECT_EQ(panel->opacity(), 1.0);
    ASSERT_GE(steps.size(), 3u) << "the fade showed no steps in between";
    EXPECT_GT(steps.front(), 0.0);
    EXPECT_LT(steps.front(), 0.01);  // eased in: the first step is faint
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i], steps[i - 1]) << "step " << i;
    EXPECT_EQ(steps.back(), 1.0);
}

}  // namespace
}  // namespace lumo
