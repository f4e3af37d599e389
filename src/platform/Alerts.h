#pragma once
// Modal alerts: the problems a user must act on, and the questions Lumo asks.

#include <string>
#include <vector>

namespace lumo {

enum class AlertStyle { Informational, Warning, Critical };

struct Alert {
    std::string messageText;       // the bold first line
    std::string informativeText;   // the explanation below it; may be empty
    std::vector<std::string> buttons = {"Ok"};  // left to right as read; the first is the default
    AlertStyle style = AlertStyle::Warning;
};

class Alerts {
public:
    virtual ~Alerts() = default;

    // Shows `alert` and waits for the user. Returns the index in `alert.buttons` of
    // the button pressed; closing the alert otherwise (Escape) answers the last
    // button's index. An alert with no buttons gets "Ok". Main thread only.
    virtual int runModal(const Alert& alert) = 0;
};

}  // namespace lumo
