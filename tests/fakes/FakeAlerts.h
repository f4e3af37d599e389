#pragma once
// Alerts that show nothing: each is recorded and answered with the next of
// `answers` (the default button when none is left).

#include <deque>
#include <string>
#include <vector>

#include "platform/Alerts.h"

namespace lumo::testing {

class FakeAlerts : public Alerts {
public:
    int runModal(const Alert& alert) override {
        shown.push_back(alert);
        if (answers.empty()) return 0;
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> result;
        for (const Alert& alert : shown) result.push_back(alert.messageText);
        return result;
    }
    std::vector<Alert> shown;
    std::deque<int> answers;
};

}  // namespace lumo::testing
