#pragma once
// The running program as the controller sees it, on Qt.

#include <functional>

#include "shell/ApplicationHost.h"


namespace lumo {

class ApplicationActivity;
class PanelWindow;

class QtApplicationHost : public ApplicationHost {
public:
    // `panel` is the window brought forward when Lumo activates itself.
    explicit QtApplicationHost(PanelWindow* panel) : _panel(panel) {}
    // Where "active" is read from once the program runs; until then, Qt's application state.
    void setActivity(const ApplicationActivity* activity) { _activity = activity; }
    bool isActive() const override;
    void activateIgnoringOtherApps() override;
    void beep() override;
    void terminate() override;
    OpenResult openURL(const std::string& url) override;

private:
    PanelWindow* _panel;
    const ApplicationActivity* _activity = nullptr;
};

}  // namespace lumo
