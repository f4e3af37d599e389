#include "ui/qt/QtAlerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QString>

namespace lumo {

namespace {

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
    case AlertStyle::Informational: return QMessageBox::Information;
    case AlertStyle::Critical: return QMessageBox::Critical;
    case AlertStyle::Warning: break;
    }
    return QMessageBox::Warning;
}

// A window that bypasses the window manager (the panel) stacks above every window
// the manager places, an alert included, which would wait unseen behind it. Such
// windows go down while the alert is up, and come back with their focus after.
struct WindowAboveManaged {
    QPointer<QWidget> window;
    bool hadFocus = false;
};

std::vector<WindowAboveManaged> lowerWindowsAboveManaged() {
    std::vector<WindowAboveManaged> lowered;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !(window->windowFlags() & Qt::X11BypassWindowManagerHint)) continue;
        lowered.push_back({window, window->isActiveWindow()});
        window->lower();
    }
    return lowered;
}

void restore(const std::vector<WindowAboveManaged>& lowered) {
    for (const WindowAboveManaged& entry : lowered) {
        if (!entry.window || !entry.window->isVisible()) continue;
        entry.window->raise();
        if (entry.hadFocus) entry.window->activateWindow();
    }
}

}  // namespace

int QtAlerts::runModal(const Alert& alert) {
    QMessageBox box;
    box.setIcon(iconFor(alert.style));
    box.setWindowTitle(QStringLiteral("Lumo"));
    box.setText(QString::fromStdString(alert.messageText));
    if (!alert.informativeText.empty()) box.setInformativeText(QString::fromStdString(alert.informativeText));
    std::vector<std::string> titles = alert.buttons.empty() ? std::vector<std::string>{"Ok"} : alert.buttons;
    std::vector<QAbstractButton*> buttons;
    for (const std::string& title : titles)
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.setEscapeButton(buttons.back());
    std::vector<WindowAboveManaged> lowered = lowerWindowsAboveManaged();
    box.exec();
    restore(lowered);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(buttons.size()) - 1;
}

}  // namespace lumo
