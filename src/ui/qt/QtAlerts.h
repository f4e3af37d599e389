#pragma once
// Core alerts shown as QMessageBox dialogs.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/Alerts.h"

namespace lumo {

class QtAlerts : public Alerts {
public:
    // With a launcher panel, an alert opens beside it (the panel stays above other windows)
    // and, answered, runs `focusReturn` to hand the focus back to it.
    explicit QtAlerts(QWidget* panel = nullptr) : _panel(panel) {}
    void setFocusReturn(std::function<void()> focusReturn) { _focusReturn = std::move(focusReturn); }

    int runModal(const Alert& alert) override;

private:
    QPointer<QWidget> _panel;
    std::function<void()> _focusReturn;
};

}  // namespace lumo
