#pragma once
// The application object on Qt: an event filter on the whole program that hands
// every key press to the core's LMNSAppSubclass before Qt dispatches it, and the
// key window as the core sees it (the panel, a sheet, a dialog, another window).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "shell/KeyWindowHost.h"
#include "shell/LMNSAppSubclass.h"

namespace lumo {

class QtKeyWindows : public QObject, public KeyWindowHost {
public:
    using PanelKeyEquivalent = std::function<bool(const KeyEvent&)>;

    // `panel` is the launcher panel's window; the functions are its key equivalents and
    // its close button. Installs itself on the application.
    QtKeyWindows(QWidget* panel, PanelKeyEquivalent keyEquivalent, std::function<void()> closePanel);
    ~QtKeyWindows() override;

    KeyWindowKind keyWindowKind() const override;
    bool launcherPanelPerformKeyEquivalent(const KeyEvent& event) override;
    void performCloseOfLauncherPanel() override;
    void endKeySheet() override;
    void cancelKeyPanel() override;
    void closeKeyWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _panel;
    PanelKeyEquivalent _keyEquivalent;
    std::function<void()> _closePanel;
    LMNSAppSubclass _application{*this};
    QPointer<QWidget> _keyWindow;  // the window of the key press being looked at
};

}  // namespace lumo
