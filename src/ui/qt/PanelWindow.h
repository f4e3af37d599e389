#pragma once
// The launcher panel on screen: a frameless, translucent, floating window that
// paints the panel's body and holds the grid widget. It serves the panel core
// (LMWindow) as its PanelHost; fades and slides block, as the core expects.


#include <functional>
#include <memory>

#include "ui/qt/FocusIndifferentWidget.h"
#include "window/PanelHost.h"

namespace lumo {

class LMBkgndView;
class Preferences;

class PanelWindow : public FocusIndifferentWidget, public PanelHost {
    Q_OBJECT
public:
    explicit PanelWindow(Preferences& userDefaults);
    ~PanelWindow() override;

    // The grid widget, placed inside the panel at these margins (points).
    void setGridWidget(QWidget* grid, double top, double bottom, double left, double right);
    // Keys that reach the panel itself (the grid did not take them).
    void setUnhandledKeyHandler(std::function<bool(QKeyEvent*)> handler) { _unhandledKey = std::move(handler); }
    // Whether the panel has had the keyboard focus since it was last shown. Focus moves
    // asynchronously on X11: a loss of focus reported before the panel ever had it belongs
    // to the showing before.
    bool hasHadFocusSinceShown() const { return _hadFocusSinceShown; }
    // Told when the panel is shown (true) or hidden (false).
    void setVisibilityObserver(std::function<void(bool)> observer) { _visibility = std::move(observer); }

    // PanelHost
    Rect frame() const override;
    void setFrame(const Rect& frame) override;
    void animateFrame(const Rect& frame, double seconds, Ease ease) override;
    bool isVisible() const override { return QWidget::isVisible() && !_orderedOut; }
    double opacity() const override { return windowOpacity(); }
    void setOpacity(double opacity) override { setWindowOpacity(opacity); }
    void animateOpacity(double opacity, double seconds, Ease ease) override;
    void orderFront() override;
    void orderOut() override;
    void makeKeyAndMain(bool main) override;
    void setRaised(bool raised) override;
    Rect screenVisibleFrame() const override;
    Rect screenFrame() const override;
    Rect firstScreenVisibleFrame() const override;
    // The overlay (filter string and names) has no window of its own yet.
    void setOverlayOpacity(double) override {}
    void setOverlayFrame(const Rect&) override {}
    void setButtonImages(const std::string& closeImage, const std::string& gearImage) override;
    void redrawBackground() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeGrid();
    // Runs `step` with the eased progress 0..1 over `seconds`, keeping the window painted.
    void runAnimation(double seconds, Ease ease, const std::function<void(double)>& step);

    std::unique_ptr<LMBkgndView> _background;
    QWidget* _grid = nullptr;
    double _top = 0, _bottom = 0, _left = 0, _right = 0;
    std::function<bool(QKeyEvent*)> _unhandledKey;
    std::function<void(bool)> _visibility;
    bool _hadFocusSinceShown = false;
    // Hidden by unmapping its X window while Qt still takes it for shown, so that
    // showing it again needs no repaint (see NativeWindowMapping).
    bool _orderedOut = false;
    QPoint _dragOffset;
    std::string _closeImage, _gearImage;
};

}  // namespace lumo
