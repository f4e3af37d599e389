#pragma once
// A sheet: a frameless dialog attached to a window, just below its top strip
// (the group bar of the panel), modal to that window. The panel is a window the
// window manager does not manage, always above the others; a sheet and the
// pickers it opens bypass the window manager as well so that they show above it.

#include <QDialog>

#include <functional>

namespace lumo {

class SheetDialog : public QDialog {
    Q_OBJECT
public:
    SheetDialog(QWidget* parentWindow, const QString& title);

    // Shows the sheet `topOffset` points below the top of its parent window, centred
    // on it and kept on the parent's screen, and gives it the keyboard focus. While shown
    // it stays there when the parent moves or changes size (the panel refits its grid).
    void attach(int topOffset);
    void detach();
    // Told when the user dismisses the sheet with Escape.
    void setCancelHandler(std::function<void()> handler) { _cancel = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* parentWindow() const;
    void placeOnParent();

    std::function<void()> _cancel;
    int _topOffset = 0;
};

// Shows a window of Lumo's (a picker, a chooser) above the panel and gives it the focus.
void showAboveThePanel(QWidget* window);
// Gives the focus to the window of `widget` (when it is shown), before the window that
// has it goes away.
void handFocusBackTo(QWidget* widget);

}  // namespace lumo
