#include "ui/qt/QtAlerts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "ui/qt/FloatingUnderDialog.h"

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

// The panel stays above every managed window, an alert included: it goes under the
// alert while the alert waits, and comes back on top, with its focus, before it goes.
// Afterwards the focus would come too late for X (the focus given back when the alert
// went is newer) and stay with no window of Lumo's.
class RestoringMessageBox : public QMessageBox {
public:
    void done(int result) override {
        _floating.release();
        QMessageBox::done(result);
    }

private:
    FloatingUnderDialog _floating{*this};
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
    box.exec();
    if (_focusReturn) _focusReturn();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return static_cast<int>(buttons.size()) - 1;
}

}  // namespace lumo
