#pragma once
// The floating panel that holds the grid: it follows the grid's size, keeps
// itself centred and on screen, fades in and out, remembers the group that was
// showing when it closed, slides on screen during a drag, routes keys and
// recolours itself from the appearance preferences.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Menus.h"
#include "support/Color.h"
#include "support/Geometry.h"
#include "support/NotificationCenter.h"
#include "support/ObservingObject.h"
#include "window/PanelHost.h"

namespace lumo {

class LMIconView;
class LMStatsControl;
class Preferences;
struct KeyEvent;

// The grid's edges inside the panel's content area, in points.
struct PanelMargins {
    std::uint64_t top = 0, bottom = 0, left = 0, right = 0;
};

class LMWindow : public ObservingObject {
public:
    // Reads animateWindowResizing and nonActivatingPanel (the latter once, for good).
    LMWindow(PanelHost& host, Preferences& userDefaults);
    ~LMWindow() override;
    LMWindow(const LMWindow&) = delete;
    LMWindow& operator=(const LMWindow&) = delete;

    // The panel's observer table on `userDefaults` (built afresh) and the one-time
    // registration of its defaults, before the first panel exists.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);
    static void registerDefaults(Preferences& userDefaults);
    // The margins measured from the layout: C the content frame, G the grid's frame.
    static PanelMargins measureMargins(const Rect& contentFrame, const Rect& gridFrame);
    // The group the panel opens with: groupToShowWhenWindowOpens, or for -1 the group shown
    // at the last close, or for -1 again Included. The rescan loads this group first too.
    static std::int64_t groupToOpen(const Preferences& userDefaults);

    // When the layout is loaded: observe, recolour, subscribe, fit the grid once.
    void awakeFromNib(LMIconView* iconView, PanelMargins margins);

    // The group bar gets every key before the grid.
    void setStatsControl(LMStatsControl* statsControl) { _statsControl = statsControl; }
    // What the gear button pops up, asked afresh at each click, and who shows it.
    void setGearMenuProvider(std::function<Menu()> provider) { _gearMenu = std::move(provider); }
    void setMenuPresenter(MenuPresenter* presenter) { _menuPresenter = presenter; }
    // The gear button was clicked; its menu opens with its top-left corner at `screenPoint`.
    void gearButtonClicked(Point screenPoint);
    // What the close button does; performClose goes through the same action.
    void setCloseAction(std::function<void()> action) { _closeAction = std::move(action); }
    void performClose();

    // A toggle that comes while a fade runs cuts that fade short: the panel ends in the
    // state of the last call, and no fade waits behind another.
    void show();
    void hide();
    void raise() { _host.setRaised(true); }
    void lower() { _host.setRaised(false); }
    Size maxIconViewSize() const;
    void subviewDidResize();
    // The frame the panel takes around a grid of `gridSize`: centred on the current frame
    // and kept inside the screen while visible, at the origin otherwise.
    // It is never narrower than the group bar needs to show its tiny labels whole beside the
    // close and gear buttons; the grid is centred in the width to spare.
    Rect frameFittingGridSize(Size gridSize) const;
    double minimumWidth() const;
    double animationResizeTime(const Rect& newFrame) const;
    void screenParametersDidChange();
    void slideOnscreen();
    void slideBack();
    bool hasBeenMoved() const;
    bool isNonActivating() const { return _isNonActivating; }
    // False while a sheet is attached to the panel: keys and clicks are the sheet's then.
    bool iconViewHasUserFocus() const { return !_sheetAttached; }
    void setSheetAttached(bool attached) { _sheetAttached = attached; }
    // The panel stopped being the key window (the keyboard focus went elsewhere): a panel on
    // screen has its grid forget its selection, filter and modifier keys, and redraw it.
    void windowDidResignKey();
    void updateColors();
    // Keys go to the grid (the group bar, when there is one, comes first); false when nobody took it.
    bool keyDown(const KeyEvent& event);
    void keyUp(const KeyEvent& event);

    bool isVisible() const { return _host.isVisible(); }
    Rect movedFrame() const { return _movedFrame; }
    float winAlpha() const { return _winAlpha; }
    const Color& winColor() const { return _winColor; }
    const Color& borderColor() const { return _borderColor; }
    bool drawWindowBorder() const { return _drawWindowBorder; }
    bool useCoreAnimation() const { return _useCoreAnimation; }
    float borderWidth() const { return _borderWidth; }
    const PanelMargins& margins() const { return _margins; }
    LMIconView* iconView() const { return _iconView; }

    static constexpr double kFadeSeconds = 0.25;
    static constexpr double kSlideSeconds = 0.25;

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:

    // Where the grid sits across a panel of `frameWidth`: the side margins share what is to spare.
    void placeGrid(double gridWidth, double frameWidth);
    // Counts show and hide calls: a fade that returns to find a newer call leaves the panel to it.
    std::uint64_t beginTransition();
    bool isCurrentTransition(std::uint64_t transition) const { return transition == _transition; }

    PanelHost& _host;
    Preferences& _userDefaults;
    LMIconView* _iconView = nullptr;
    LMStatsControl* _statsControl = nullptr;
    std::function<Menu()> _gearMenu;
    MenuPresenter* _menuPresenter = nullptr;
    std::function<void()> _closeAction;
    bool _sheetAttached = false;
    std::uint64_t _transition = 0;
    float _winAlpha = 0.85f;
    Color _winColor = Color::black();
    float _borderWidth = 2.0f;
    Color _borderColor = Color::white();
    bool _drawWindowBorder = false;
    bool _isNonActivating = false;
    Rect _movedFrame;
    // The screen area the grid's layout last asked about (see maxIconViewSize).
    mutable Rect _screenLaidOutFor;
    bool _useCoreAnimation = false;
    PanelMargins _margins;
    ObserverTable _observerTable;
    bool _observing = false;
};

}  // namespace lumo
