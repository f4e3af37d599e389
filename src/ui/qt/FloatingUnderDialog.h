#pragma once
// The panel, its sheets and the welcome tour bypass the window manager so as to float
// above every window it manages. A dialog the manager frames (an alert, a file chooser)
// would open under them and hold the keyboard unseen, and the panel shown meanwhile (a
// second start, the hot key) would cover it again. While such a dialog is open, Lumo's
// floating windows stay just under its frame, however they are shown or raised
// meanwhile: the dialog shows, and the user's other windows stay under the panel. Once
// the dialog is answered they float on top again, the focus back where it was.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace lumo {

class FloatingUnderDialog : public QObject, public QAbstractNativeEventFilter {
public:
    // `dialog` is managed by the window manager and not shown yet; it outlives this object.
    explicit FloatingUnderDialog(QWidget& dialog);
    ~FloatingUnderDialog() override;

    // Floats Lumo's windows on top again and gives the focus back to the one that had it
    // (the topmost, when none had it).
    // Called before the dialog goes: asked for after, the focus would come later than the
    // window manager's own choice and stay with no window of Lumo's. Once only.
    void release();
    // Puts the floating windows just under the dialog's frame, unless they are there already
    // or a newer dialog holds them.
    void keepUnder();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window to type into once the dialog is answered.
    QWidget* focusAfter() const;

    QPointer<QWidget> _dialog;
    QPointer<QWidget> _focused;
    std::uint32_t _frame = 0;  // the window manager's frame around the dialog, once known
    bool _released = false;
};

// Lumo's shown windows that bypass the window manager, each after the window it hangs on
// (the panel before its sheets, a sheet before its pickers).
std::vector<QWidget*> floatingWindows();

}  // namespace lumo
