#pragma once
// Core alerts shown as QMessageBox dialogs.

#include "platform/Alerts.h"

namespace lumo {

class QtAlerts : public Alerts {
public:
    int runModal(const Alert& alert) override;
};

}  // namespace lumo
