#pragma once
// Alerts that are recorded instead of shown; the answer is the first button.

#include <string>
#include <vector>

#include "platform/Alerts.h"

namespace lumo::testing {

class RecordingAlerts : public Alerts {
public:
    int runModal(const Alert& alert) override {
        shown.push_back(alert);
        return 0;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const Alert& alert : shown) result.push_back(alert.messageText);
        return result;
    }
    std::vector<Alert> shown;
};

}  // namespace lumo::testing
