#include "ui/qt/QtAlerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "ui/qt/SheetDialog.h"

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

// The panel and its sheets float above the windows the window manager stacks: an alert
// floats above them too, and hands the focus back to the window it came from before it
// goes (see AbovePanelFileDialog).
class AbovePanelMessageBox : public QMessageBox {
public:
    AbovePanelMessageBox() : _cameFrom(QApplication::activeWindow()) {
        setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid palette(mid); }"));
    }
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        raise();
        activateWindow();
    }
    void done(int result) override {
        handFocusBackTo(_cameFrom);
        QMessageBox::done(result);
    }

private:
    QPointer<QWidget> _cameFrom;
};

}  // namespace

int QtAlerts::runModal(const Alert& alert) {
    AbovePanelMessageBox box;
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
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
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(buttons.size()) - 1;
}

}  // namespace lumo
