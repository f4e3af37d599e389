#include "ui/qt/QtAlerts.h"

#include <algorithm>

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

// A window hung on another (a sheet on the panel) goes back above it.
int depthOf(const QWidget* window) {
    int depth = 0;
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget()) ++depth;
    return depth;
}

void restore(std::vector<WindowAboveManaged> lowered) {
    std::stable_sort(lowered.begin(), lowered.end(), [](const WindowAboveManaged& a, const WindowAboveManaged& b) {
        return (a.window ? depthOf(a.window) : 0) < (b.window ? depthOf(b.window) : 0);
    });
    for (const WindowAboveManaged& entry : lowered) {
        if (!entry.window || !entry.window->isVisible()) continue;
        entry.window->raise();
        if (entry.hadFocus) entry.window->activateWindow();
    }
}

// The windows come back before the alert goes: asked for after, the focus would come
// too late for X (the focus given back when the alert went is newer) and stay with
// no window of Lumo's.
class RestoringMessageBox : public QMessageBox {
public:
    void setLowered(std::vector<WindowAboveManaged> lowered) { _lowered = std::move(lowered); }
    void done(int result) override {
        restore(std::move(_lowered));
        _lowered.clear();
        QMessageBox::done(result);
    }

private:
    std::vector<WindowAboveManaged> _lowered;
};

}  // namespace

int QtAlerts::runModal(const Alert& alert) {
    RestoringMessageBox box;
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
    box.setLowered(lowerWindowsAboveManaged());
    box.exec();
    if (_focusReturn) _focusReturn();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(buttons.size()) - 1;
}

}  // namespace lumo
