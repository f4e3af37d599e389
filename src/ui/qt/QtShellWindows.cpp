/*
 * Opens, closes and reports on the windows beside the launcher panel by switching on a ShellWindow
 * value. The About window is built here on demand and held in a QPointer, which turns null once Qt
 * deletes the box. The other windows are forwarded to two objects handed in as plain pointers,
 * which this class never deletes. While such a pointer is null, its windows are neither provided
 * nor visible, and opening or closing them does nothing.
 */
#include "ui/qt/QtShellWindows.h"


#include <QCoreApplication>
#include <QMessageBox>

#include "shell/LMPreferencePanels.h"
#include "shell/LMWelcomeAssistant.h"
#include "support/Log.h"
#include "ui/qt/BesidePanel.h"

namespace lumo {

// The box has no parent, so it is deleted here if it still exists; otherwise the QPointer holds
// null and the delete does nothing.
QtShellWindows::~QtShellWindows() { delete _about.data(); }

bool QtShellWindows::provides(ShellWindow window) const {
    switch (window) {
        case ShellWindow::About: return true;
        case ShellWindow::Preferences:
        case ShellWindow::Exclusions: return _panels != nullptr;
        case ShellWindow::Welcome: return _welcome != nullptr;
    }
    return false;
}

bool QtShellWindows::isVisible(ShellWindow window) const {
    switch (window) {
        case ShellWindow::About: return _about && _about->isVisible();
        case ShellWindow::Preferences: return _panels && _panels->isPrefsVisible();
        case ShellWindow::Exclusions: return _panels && _panels->isExclusionVisible();
        case ShellWindow::Welcome: return _welcome && _welcome->isWindowVisible();
    }
    return false;
}

void QtShellWindows::open(ShellWindow window) {
    switch (window) {
        case ShellWindow::About: openAbout(); break;
        case ShellWindow::Preferences: if (_panels) _panels->openPrefs(); break;
        case ShellWindow::Exclusions: if (_panels) _panels->autoExcludeApps(); break;
        case ShellWindow::Welcome: if (_welcome) _welcome->openWithPDFName(kWelcomeDocumentName); break;
    }
}

void QtShellWindows::close(ShellWindow window) {
    // isVisible has tested the pointer behind this window, so the cases below use it without a
    // null check of their own.
    if (!isVisible(window)) return;
    switch (window) {
        case ShellWindow::About: _about->close(); break;
        case ShellWindow::Preferences: _panels->closePrefs(); break;
        case ShellWindow::Exclusions: _panels->closeExclusionWindow(false, false, false); break;
        case ShellWindow::Welcome: _welcome->closeWindow(); break;
    }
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
        // Deletion on close empties _about, so the next open builds a new box; a request while it
        // is still open only shows and raises the existing one.
        _about->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(_about, &QObject::destroyed, [] { logMessage("_standardAboutPanel will close"); });
        // Closed, it hands the focus back to the panel it was opened from, not to whichever
        // window the window manager picks.
        QObject::connect(_about, &QDialog::finished, [this] {
            // Looked up as the box closes, so a function set after it was opened still takes
            // effect.
            if (_focusReturn) _focusReturn();
        });
        _about->setModal(false);
        // Wide enough that the description reads as a sentence rather than a column.
        _about->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: 300px; }"));
        // Sized to its text, with the style above applied, before it is placed.
        _about->adjustSize();
        placeBesidePanel(*_about, _panel);
    }
    _about->show();
    _about->raise();
    _about->activateWindow();
}

}  // namespace lumo
