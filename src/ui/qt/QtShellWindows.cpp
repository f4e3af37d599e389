#include "ui/qt/QtShellWindows.h"


#include <QCoreApplication>
#include <QMessageBox>

#include "support/Log.h"
#include "ui/qt/BesidePanel.h"

namespace lumo {

QtShellWindows::~QtShellWindows() { delete _about.data(); }

bool QtShellWindows::provides(ShellWindow window) const { return window == ShellWindow::About; }

bool QtShellWindows::isVisible(ShellWindow window) const {
    return window == ShellWindow::About && _about && _about->isVisible();
}

void QtShellWindows::open(ShellWindow window) {
    if (window == ShellWindow::About) openAbout();
}

void QtShellWindows::close(ShellWindow window) {
    if (window == ShellWindow::About && _about) _about->close();
}

void QtShellWindows::openAbout() {
    if (!_about) {
        // Not modal: the panel and the hot key keep working while it is open; it goes when closed.
        _about = new QMessageBox(QMessageBox::Information, QStringLiteral("About Lumo"),
                                 QStringLiteral("Lumo %1").arg(QCoreApplication::applicationVersion()),
                                 QMessageBox::Ok);
        _about->setInformativeText(QStringLiteral(
            "An application launcher: every installed application in one grid, opened from a hot key, "
            "a screen corner or the tray."));
        _about->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(_about, &QObject::destroyed, [] { logMessage("_standardAboutPanel will close"); });
        // Closed, it hands the focus back to the panel it was opened from, not to whichever
        // window the window manager picks.
        QObject::connect(_about, &QDialog::finished, [this] {
            if (_focusReturn) _focusReturn();
        });
        _about->setModal(false);
        // Wide enough that the description reads as a sentence rather than a column.
        _about->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 300px; }"));
        _about->adjustSize();
        placeBesidePanel(*_about, _panel);
    }
    _about->show();
    _about->raise();
    _about->activateWindow();
}

}  // namespace lumo
