#pragma once
// The windows beside the panel, on Qt: the About window, and the preferences, the
// exclusion sheet and the welcome assistant once they are handed in.

#include <QMessageBox>
#include <QPointer>

#include <functional>

#include "shell/ShellWindows.h"


namespace lumo {

class LMPreferencePanels;
class LMWelcomeAssistant;

class QtShellWindows : public ShellWindows {
public:
    // `panel` is the launcher panel's window: it stays above every other window, so the
    // windows opened here are placed beside it rather than under it.
    explicit QtShellWindows(QWidget* panel) : _panel(panel) {}
    ~QtShellWindows() override;

    bool provides(ShellWindow window) const override;
    bool isVisible(ShellWindow window) const override;
    void open(ShellWindow window) override;
    void close(ShellWindow window) override;

    // The preference panels (the preferences and the exclusion sheet) and the welcome
    // assistant; null takes them out of the menus.
    void setPreferencePanels(LMPreferencePanels* panels) { _panels = panels; }
    void setWelcomeAssistant(LMWelcomeAssistant* welcome) { _welcome = welcome; }

    // Run as a window closes, to give the focus back to the panel.
    void setFocusReturn(std::function<void()> focusReturn) { _focusReturn = std::move(focusReturn); }

    // The About window while it is open (so that Escape and Ctrl+W reach it), else null.
    QMessageBox* aboutWindow() const { return _about; }

private:
    void openAbout();

    QPointer<QWidget> _panel;
    QPointer<QMessageBox> _about;
    LMPreferencePanels* _panels = nullptr;
    LMWelcomeAssistant* _welcome = nullptr;
    std::function<void()> _focusReturn;
};

}  // namespace lumo
