#pragma once
// Whether Lumo is the active application, from every source X offers, and the
// moments it becomes active and resigns. Qt's own application state misses a
// focus that passes to another client from a Lumo window that closes at that
// moment (the About window closed with Escape leaves the panel up for good), and
// the panel, which bypasses the window manager, is never the window manager's
// active window. So Lumo also counts as resigning when the window manager's
// active window (_NET_ACTIVE_WINDOW) becomes another client's, and as becoming
// active when one of its own windows takes the focus. Without an EWMH window
// manager only Qt's state and the panel's focus count; a log line says so once.

#include <QAbstractNativeEventFilter>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace lumo {

class ApplicationActivity : public QObject, public QAbstractNativeEventFilter {
public:
    using Handler = std::function<void()>;

    // `panel` is the launcher panel's window; `resignAllowed` answers whether a loss of the
    // focus now counts (false while a just-shown panel has not had the focus yet).
    ApplicationActivity(QWidget* panel, std::function<bool()> resignAllowed);
    ~ApplicationActivity() override;

    void setHandlers(Handler becomeActive, Handler resignActive);
    bool isActive() const { return _active; }
    // The panel was shown and asked for the focus: Lumo is active.
    void panelTookTheFocus() { becomeActive(); }
    // One of Lumo's own windows is closing while the panel is up: the window manager will
    // hand the focus to some other client, and the focus goes back to the panel instead.
    void returnFocusToPanelOnNextLoss();
    // How the panel takes the focus back (into its grid); does nothing while it is hidden.
    void setPanelFocuser(Handler focusPanel) { _focusPanel = std::move(focusPanel); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void becomeActive();
    // `reportedByWindowManager`: another client's window became active, which is never a
    // stale report, so the just-shown panel's grace does not apply.
    void resignActive(bool reportedByWindowManager);
    void watchRootWindow();
    void activeWindowChanged();
    bool isOwnWindow(std::uint32_t window) const;
    bool takeFocusBackForPanel();
    void watchPanelClicks();
    void panelPressed(const QMouseEvent& press);
    // No client holds the keyboard focus: no window, the root, or the window manager's own.
    bool focusIsWithNobody() const;

    QPointer<QWidget> _panel;
    std::function<bool()> _resignAllowed;
    Handler _becomeActive, _resignActive, _focusPanel;
    bool _active = false;
    // Until when a loss of the focus goes back to the panel; none outside such a window.
    std::optional<std::chrono::steady_clock::time_point> _returnFocusUntil;
    std::uint32_t _activeWindowAtom = 0, _pidAtom = 0;
    std::uint32_t _windowManagerWindow = 0;  // its _NET_SUPPORTING_WM_CHECK window
};

}  // namespace lumo
