#pragma once
// Tells when a window's pixels have been put on screen after it was exposed.
// A window shown again with an intact backing store is only flushed, not painted,
// so a paint handler never hears of it; this observer does.

#include <QObject>
#include <QWindow>

#include <functional>

namespace lumo {

class WindowPresentationObserver : public QObject {
public:
    WindowPresentationObserver(QWindow& window, std::function<void()> presented);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& _window;
    std::function<void()> _presented;
    bool _delivering = false;
};

}  // namespace lumo
