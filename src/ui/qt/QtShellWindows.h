#pragma once
// The windows beside the panel, on Qt. This build has the About window; the
// preferences, the exclusion sheet and the welcome assistant are added here as
// they are built.

#include <QMessageBox>
#include <QPointer>

#include "shell/ShellWindows.h"


namespace lumo {

class QtShellWindows : public ShellWindows {
public:
    QtShellWindows() = default;
    ~QtShellWindows() override;

    bool provides(ShellWindow window) const override;
    bool isVisible(ShellWindow window) const override;
    void open(ShellWindow window) override;
    void close(ShellWindow window) override;

    // The About window while it is open (so that Escape and Ctrl+W reach it), else null.
    QMessageBox* aboutWindow() const { return _about; }

private:
    void openAbout();

    QPointer<QMessageBox> _about;
};

}  // namespace lumo
