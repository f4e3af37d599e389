#pragma once
// The launcher panel on screen: a frameless, translucent, floating window that
// paints the panel's body and holds the grid widget. It serves the panel core
// (LMWindow) as its PanelHost; fades and slides block, as the core expects.


#include <cstdint>
#include <functional>
#include <memory>

#include "ui/qt/FocusIndifferentWidget.h"

class QGraphicsOpacityEffect;
class QScreen;
class QVariantAnimation;
#include "window/PanelHost.h"

namespace lumo {

class LMBkgndView;
class OverlayWidget;
class PanelButton;
class Preferences;
class StatsControlWidget;

class PanelWindow : public FocusIndifferentWidget, public PanelHost {
    Q_OBJECT
public:
    // The controls along the top: the close button in the left corner, the gear in the
    // right one, and the group bar between them, free to grow up to the gear.
    static constexpr int kButtonInset = 12;
    static constexpr int kBarInset = 36;
    static constexpr int kBarTop = 10;
    static constexpr int kBarHeight = 20;
    // The longest that taking the keyboard focus waits for the X server to hand it over.
    static constexpr int kFocusWaitMilliseconds = 250;

    explicit PanelWindow(Preferences& userDefaults);
    ~PanelWindow() override;

    // The grid widget, placed inside the panel at these margins (points).
    void setGridWidget(QWidget* grid, double top, double bottom, double left, double right);
    // The overlay, laid over the grid and the panel's sides beside it, and the group bar; `barRelayout` runs when
    // the panel's width changes, so that the bar chooses its labels again.
    void setOverlay(OverlayWidget* overlay);
    void setGroupBar(StatsControlWidget* bar, std::function<void()> barRelayout);
    // What the close and gear buttons do; the gear's menu opens at the given screen point.
    void setButtonActions(std::function<void()> close, std::function<void(Point)> gear);
    // Told when the panel stops being the active window (the keyboard focus went elsewhere).
    void setResignKeyHandler(std::function<void()> handler) { _resignKey = std::move(handler); }
    PanelButton* closeButton() const { return _closeButton; }
    PanelButton* gearButton() const { return _gearButton; }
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
    void stopAnimations() override { ++_animationGeneration; }
    void fadeGrid(double opacity, double seconds, Ease ease) override;
    void orderFront() override;
    void orderOut() override;
    void makeKeyAndMain(bool main) override;
    void setRaised(bool raised) override;
    Rect screenVisibleFrame() const override;
    Rect screenFrame() const override;
    Rect firstScreenVisibleFrame() const override;
    void setGridSideMargins(double left, double right) override;
    // The overlay is a child laid over the grid: it moves and resizes with it, and is
    // kept out of sight while the frame changes.
    void setOverlayOpacity(double opacity) override;
    void setOverlayFrame(const Rect&) override { placeChildren(); }
    void setButtonImages(const std::string& closeImage, const std::string& gearImage) override;
    void redrawBackground() override { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeChildren();
    void followCompositing();
    // The panel's screen; for a hidden panel the screen that holds the pointer, where
    // it is about to open. Never kept: a screen may go at any moment.
    QScreen* currentScreen() const;
    // Runs `step` with the eased progress 0..1 over `seconds`, keeping the window painted.
    void runAnimation(double seconds, Ease ease, const std::function<void(double)>& step);

    std::unique_ptr<LMBkgndView> _background;
    QWidget* _grid = nullptr;
    OverlayWidget* _overlay = nullptr;
    StatsControlWidget* _bar = nullptr;
    std::function<void()> _barRelayout;
    PanelButton* _closeButton = nullptr;
    PanelButton* _gearButton = nullptr;
    std::function<void()> _closeAction;
    std::function<void(Point)> _gearAction;
    std::function<void()> _resignKey;
    // The grid's opacity while it cross-fades (only then: an effect makes every paint slower).
    QGraphicsOpacityEffect* _gridFade = nullptr;
    QVariantAnimation* _gridFadeAnimation = nullptr;
    // Raised by stopAnimations: a running animation that sees it change ends where it is.
    std::uint64_t _animationGeneration = 0;
    double _top = 0, _bottom = 0, _left = 0, _right = 0;
    std::function<bool(QKeyEvent*)> _unhandledKey;
    std::function<void(bool)> _visibility;
    bool _hadFocusSinceShown = false;
    // Hidden by unmapping its X window while Qt still takes it for shown, so that
    // showing it again needs no repaint (see NativeWindowMapping).
    bool _orderedOut = false;
    QPoint _dragOffset;
    bool _draggingPanel = false;  // the press that started the drag was the panel's own
};

}  // namespace lumo
