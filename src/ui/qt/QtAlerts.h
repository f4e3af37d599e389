#pragma once
// Core alerts shown as QMessageBox dialogs.

#include <functional>

#include "platform/Alerts.h"

namespace lumo {

class QtAlerts : public Alerts {
public:
    // Run once an alert is answered, to hand the focus back to the panel rather than to
    // whichever window the window manager picks.
    void setFocusReturn(std::function<void()> focusReturn) { _focusReturn = std::move(focusReturn); }

    int runModal(const Alert& alert) override;

private:
    std::function<void()> _focusReturn;
};

}  // namespace lumo
