#include "ui/qt/WindowPresentationObserver.h"

#include <QCoreApplication>
#include <QEvent>

namespace lumo {

WindowPresentationObserver::WindowPresentationObserver(QWindow& window, std::function<void()> presented)
    : QObject(&window), _window(window), _presented(std::move(presented)) {
    window.installEventFilter(this);
}

bool WindowPresentationObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &_window || event->type() != QEvent::Expose || _delivering) return false;
    // The window paints (when it must) and flushes while it handles the expose, so
    // it is delivered here first and the news told after it.
    _delivering = true;
    QCoreApplication::sendEvent(&_window, event);
    _delivering = false;
    if (_window.isExposed() && _presented) _presented();
    return true;
}

}  // namespace lumo
