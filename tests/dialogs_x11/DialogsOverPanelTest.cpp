// Dialogs the window manager frames (an alert, a file chooser) over the panel, which
// bypasses the manager and floats above every window it manages: on a real X server
// with openbox, the dialog stays above the panel however the panel is shown or raised
// while the dialog waits, the panel stays above the user's other windows meanwhile, and
// once the dialog is answered the panel is on top again.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "fakes/RunQtUntil.h"
#include "fakes/TempFolder.h"
#include "fakes/XvfbSession.h"
#include "support/PreferenceTable.h"
#include "support/Preferences.h"
#include "ui/qt/AbovePanelFileDialog.h"
#include "ui/qt/PanelWindow.h"
#include "ui/qt/QtAlerts.h"
#include "ui/qt/SheetDialog.h"
#include "window/LMWindow.h"

// Qt's X11 platform opens the accessibility bus through libdbus, which keeps one
// allocation for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace lumo {
namespace {

using lumo::testing::runQtUntil;
using lumo::testing::TempFolder;
using lumo::testing::XvfbSession;

xcb_connection_t* x() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The root's children as X stacks them, bottom first.
std::vector<xcb_window_t> rootStack() {
    xcb_connection_t* c = x();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    std::vector<xcb_window_t> stack;
    if (!tree) return stack;
    stack.assign(xcb_query_tree_children(tree), xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
    std::free(tree);
    return stack;
}

// The child of the root holding `widget`'s window: the manager's frame when it has one.
xcb_window_t topLevelOf(const QWidget& widget) {
    xcb_window_t window = static_cast<xcb_window_t>(widget.winId());
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x(), xcb_query_tree(x(), window), nullptr);
        if (!tree) return XCB_NONE;
        const bool atRoot = tree->parent == tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (atRoot) return window;
        window = parent;
    }
}

long placeIn(const std::vector<xcb_window_t>& stack, const QWidget& widget) {
    const auto at = std::find(stack.begin(), stack.end(), topLevelOf(widget));
    return at == stack.end() ? -1 : static_cast<long>(at - stack.begin());
}

long placeOf(const QWidget& widget) { return placeIn(rootStack(), widget); }

// Each window above the next, bottom last, as one look at the stack sees them.
bool stackedTopDown(const std::vector<const QWidget*>& windows) {
    const std::vector<xcb_window_t> stack = rootStack();
    for (std::size_t i = 0; i + 1 < windows.size(); ++i)
        if (placeIn(stack, *windows[i]) <= placeIn(stack, *windows[i + 1])) return false;
    return true;
}

// Where the X server has `widget`'s window on the screen.
QRect onScreen(const QWidget& widget) {
    xcb_connection_t* c = x();
    const auto window = static_cast<xcb_window_t>(widget.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    QRect place = size && at ? QRect(at->dst_x, at->dst_y, size->width, size->height) : QRect();
    std::free(size);
    std::free(at);
    return place;
}

bool framed(const QWidget& dialog) {
    return dialog.isVisible() && topLevelOf(dialog) != static_cast<xcb_window_t>(dialog.winId());
}

class DialogsOverPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = new XvfbSession(true);
        if (!display->ok()) return;
        static int argc = 1;
        static char name[] = "test_dialogs_x11";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete application;
        delete display;
    }

    void SetUp() override {
        if (!application) GTEST_SKIP() << "no X server with a window manager: " << display->error();
        store.registerDefaults(defaultsRegisteredBy(Registrar::Controller));
        LMWindow::registerDefaults(store);
        panel = std::make_unique<PanelWindow>(store);
        panel->setGridWidget(new QWidget(), 10, 10, 10, 10);
        panel->setGeometry(400, 300, 300, 200);
        // Another program's window where the panel shows, as an xterm under it.
        other.setWindowTitle("other program");
        other.setGeometry(350, 250, 400, 300);
        other.show();
        ASSERT_TRUE(runQtUntil([&] { return framed(other); }));
        panel->orderFront();
        ASSERT_TRUE(runQtUntil([&] { return placeOf(*panel) > placeOf(other); }));
    }

    // Runs `whileOpen` once the modal dialog of `T` is shown and framed, then answers it.
    template <typename T>
    void whenDialogIsUp(const std::function<void(T&)>& whileOpen) {
        QTimer::singleShot(0, [whileOpen] {
            T* dialog = nullptr;
            const bool up = runQtUntil([&] {
                dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                return dialog && framed(*dialog) && dialog->isActiveWindow();
            });
            EXPECT_TRUE(up) << "the dialog never showed with a frame and the focus";
            if (!dialog) return;
            whileOpen(*dialog);
            dialog->reject();
        });
    }

    // The dialog is above the panel, and the panel above the other program's window.
    static bool stackedDialogPanelOther(const QWidget& dialog, const QWidget& panel, const QWidget& other) {
        return stackedTopDown({&dialog, &panel, &other});
    }

    static XvfbSession* display;
    static QApplication* application;
    Preferences store;
    QWidget other;
    std::unique_ptr<PanelWindow> panel;
};

XvfbSession* DialogsOverPanel::display = nullptr;
QApplication* DialogsOverPanel::application = nullptr;

TEST_F(DialogsOverPanel, AnAlertStaysAboveThePanelShownOrRaisedWhileItWaits) {
    QtAlerts alerts;
    whenDialogIsUp<QMessageBox>([this](QMessageBox& alert) {
        EXPECT_TRUE(runQtUntil([&] { return stackedDialogPanelOther(alert, *panel, other); }))
            << "the alert opened under the panel, or the panel fell under the other window";
        // Hidden and shown again, as a second start or the hot key does while the alert waits.
        panel->orderOut();
        panel->orderFront();
        EXPECT_TRUE(runQtUntil([&] { return stackedDialogPanelOther(alert, *panel, other); }))
            << "the panel shown again covers the alert that holds the keyboard";
        panel->raise();
        EXPECT_TRUE(runQtUntil([&] { return stackedDialogPanelOther(alert, *panel, other); }))
            << "the panel raised covers the alert";
        EXPECT_TRUE(alert.isActiveWindow());
    });
    alerts.runModal(Alert{"You must restart Lumo for this option to take effect.", "", {"Ok"}, AlertStyle::Informational});

    EXPECT_TRUE(runQtUntil([&] { return placeOf(*panel) == static_cast<long>(rootStack().size()) - 1; }))
        << "the panel is not on top again once the alert is answered";
}

// Alerts one after the other (a setting that asks for a restart, then the warning that only
// the hot key is left) over the preferences sheet: each above the sheet, the sheet above the
// panel, and the sheet back on top once they are answered. (Where the keys go after is the
// window manager's race with Lumo's own focus return, seen in the real program.)
TEST_F(DialogsOverPanel, AlertsOneAfterTheOtherOverASheetKeepItAboveThePanel) {
    SheetDialog sheet(panel.get(), "Lumo Preferences");
    sheet.resize(260, 160);
    sheet.attach(20);
    ASSERT_TRUE(runQtUntil([&] { return sheet.isActiveWindow() && placeOf(sheet) > placeOf(*panel); }));

    QtAlerts alerts;
    for (const char* message : {"You must restart Lumo for this option to take effect.",
                                "You only have access to Lumo using the following hot key:"}) {
        whenDialogIsUp<QMessageBox>([&](QMessageBox& alert) {
            EXPECT_TRUE(runQtUntil([&] { return stackedTopDown({&alert, &sheet, panel.get(), &other}); }))
                << message << ": the alert is not above the sheet, the sheet above the panel, the panel above the rest";
        });
        alerts.runModal(Alert{message, "", {"Ok"}, AlertStyle::Informational});
    }

    EXPECT_TRUE(runQtUntil([&] { return stackedTopDown({&sheet, panel.get(), &other}); }))
        << "the panel covers its sheet once the alerts are answered";
    sheet.detach();
}

// A sheet hangs from the given offset below the panel's top, centred on it, however
// much longer than the panel it is; only the screen's edge lifts it, to end right there.
TEST_F(DialogsOverPanel, ASheetHangsBelowTheBarAndStopsAtTheScreensEdge) {
    const QRect area = panel->screen()->availableGeometry();
    struct Case {
        const char* what;
        int panelTop, sheetHeight;
        int expectedTop;
    } cases[] = {
        {"shorter than the panel", 300, 100, 340},
        {"longer than the panel", 300, 400, 340},
        {"longer than the screen below the bar", area.bottom() - 250, 400, area.y() + area.height() - 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->setGeometry(400, c.panelTop, 300, 200);
        SheetDialog sheet(panel.get(), "Exclude Applications");
        sheet.setFixedSize(200, c.sheetHeight);
        sheet.attach(40);
        EXPECT_TRUE(runQtUntil([&] { return onScreen(sheet) == QRect(450, c.expectedTop, 200, c.sheetHeight); }))
            << "the sheet is at " << onScreen(sheet).x() << ", " << onScreen(sheet).y() << ", "
            << onScreen(sheet).width() << " x " << onScreen(sheet).height();
        sheet.detach();
    }
}

TEST_F(DialogsOverPanel, AFileChooserIsAFramedDialogInTheHomeFolderAboveThePanel) {
    TempFolder home;
    const QString oldHome = qEnvironmentVariable("HOME");
    ::setenv("HOME", home.path().c_str(), 1);
    AbovePanelFileDialog chooser(panel.get(), "Choose folders to scan");
    ::setenv("HOME", oldHome.toUtf8().constData(), 1);
    EXPECT_EQ(QDir(QString::fromStdString(home.path())).canonicalPath(), chooser.directory().canonicalPath())
        << "the chooser opens in the working folder rather than the home folder";

    whenDialogIsUp<QFileDialog>([this](QFileDialog& shown) {
        EXPECT_TRUE(framed(shown)) << "the chooser has no frame: it cannot be moved";
        EXPECT_TRUE(runQtUntil([&] { return stackedDialogPanelOther(shown, *panel, other); }));
    });
    chooser.execAbovePanel();

    EXPECT_TRUE(runQtUntil([&] { return placeOf(*panel) == static_cast<long>(rootStack().size()) - 1; }));
}

}  // namespace
}  // namespace lumo
