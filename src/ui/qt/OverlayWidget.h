#pragma once
// The overlay on screen: a child of the panel laid exactly over the grid and
// transparent for input, so it never takes a click and shares the panel's one
// backing store (no second translucent window). It serves LMIconOverlayView as
// its OverlayHost; the filter string's fade runs on a Qt animation.

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

#include "window/OverlayHost.h"

namespace lumo {

class LMIconOverlayView;

class OverlayWidget : public QWidget, public OverlayHost {
    Q_OBJECT
public:
    explicit OverlayWidget(QWidget* parent = nullptr);

    void setOverlayView(LMIconOverlayView* view) { _view = view; }
    double fadeOpacity() const { return _opacity; }

    // OverlayHost
    void setNeedsDisplay() override { update(); }
    void setNeedsDisplayInRect(const Rect& rect) override;
    Size measureText(const std::string& text, const TextAttributes& attributes) override;
    Size boundsSize() const override { return {double(width()), double(height())}; }
    Point gridOrigin() const override { return _gridOrigin; }
    void setGridOrigin(Point origin) { _gridOrigin = origin; }
    void startFadeOut(double seconds, const Rect& drawn, std::function<void()> finished) override;
    void stopFadeOut() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LMIconOverlayView* _view = nullptr;
    Point _gridOrigin;
    QVariantAnimation _fade;
    std::function<void()> _fadeFinished;
    QRect _fadeRegion;  // widget coordinates
    // The fade's end hides what the overlay draws by drawing it at no opacity: hiding the
    // widget itself would repaint the whole grid below it, twice.
    double _opacity = 1;
};

}  // namespace lumo
