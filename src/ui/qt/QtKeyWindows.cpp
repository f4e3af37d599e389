/*
 * Filters the whole application's events and offers each key press on a widget to the core, which
 * can take it before the widget sees it. While the core decides, `_keyWindow` names the window the
 * key was meant for, and the core's calls back into this object act on that window; at other times
 * they act on Qt's active window.
 */
#include "ui/qt/QtKeyWindows.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>

#include "ui/qt/QtEventTranslation.h"

namespace lumo {

namespace {
QDialog* dialogOf(QWidget* window) { return qobject_cast<QDialog*>(window); }
}  // namespace

QtKeyWindows::QtKeyWindows(QWidget* panel, PanelKeyEquivalent keyEquivalent, std::function<void()> closePanel)
    : _panel(panel), _keyEquivalent(std::move(keyEquivalent)), _closePanel(std::move(closePanel)) {
    qApp->installEventFilter(this);
}

QtKeyWindows::~QtKeyWindows() {
    // The application object may already be gone when this one is destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

bool QtKeyWindows::eventFilter(QObject* watched, QEvent* event) {
    // Qt also sends key presses to window objects that are not widgets; letting those by keeps the
    // cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    _keyWindow = static_cast<QWidget*>(watched)->window();
    const KeyEvent key = keyEventFromQt(*static_cast<QKeyEvent*>(event),
                                        QDateTime::currentMSecsSinceEpoch() / 1000.0);
    // Answering true stops the event here. The core may close the window meanwhile; the QPointer
    // then turns null instead of dangling.
    const bool taken = _application.sendEvent(key);
    _keyWindow = nullptr;
    return taken;
}

KeyWindowKind QtKeyWindows::keyWindowKind() const {
    QWidget* window = _keyWindow ? _keyWindow.data() : QApplication::activeWindow();
    if (!window) return KeyWindowKind::None;
    if (window == _panel) return KeyWindowKind::LauncherPanel;
    // Only a modal dialog whose parent is the panel counts as a sheet.
    if (QDialog* dialog = dialogOf(window))
        return dialog->parentWidget() == _panel && dialog->isModal() ? KeyWindowKind::Sheet : KeyWindowKind::Panel;
    return KeyWindowKind::Window;
}

bool QtKeyWindows::launcherPanelPerformKeyEquivalent(const KeyEvent& event) {
    return _keyEquivalent && _keyEquivalent(event);
}

void QtKeyWindows::performCloseOfLauncherPanel() {
    if (_closePanel) _closePanel();
}

void QtKeyWindows::endKeySheet() { cancelKeyPanel(); }

void QtKeyWindows::cancelKeyPanel() {
    QWidget* window = _keyWindow ? _keyWindow.data() : QApplication::activeWindow();
    // With no window, or one that is not a dialog, the cast gives null and nothing happens.
    if (QDialog* dialog = dialogOf(window)) dialog->reject();
}

void QtKeyWindows::closeKeyWindow() {
    QWidget* window = _keyWindow ? _keyWindow.data() : QApplication::activeWindow();
    if (window) window->close();
}

}  // namespace lumo
