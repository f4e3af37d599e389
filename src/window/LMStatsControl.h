#pragma once
// The group bar along the top of the panel: one button per group with its
// count, the selected group following the grid and driving it, Tab and
// Shift-Tab, the long, short and tiny label forms, and spring-loaded switching
// while something is dragged over a button.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "support/Color.h"
#include "support/Geometry.h"
#include "support/ObservingObject.h"
#include "support/RunLoop.h"
#include "window/StatsControlHost.h"

namespace lumo {

class LMAppManager;
class LMIconView;
class Preferences;
struct KeyEvent;

class LMStatsControl : public ObservingObject {
public:
    static constexpr std::size_t kButtonCount = 5;
    static constexpr double kLabelPointSize = 10;

    enum TempState : std::int64_t { None = 0, Pressed = 2, Hovered = 3 };
    enum class LabelForm { Long, Short, Tiny };

    struct Button {
        std::int64_t state = 0;
        std::int64_t tempState = None;
        std::int64_t group = 0;
        bool tabbable = false;
        Rect rect;
        Rect trackingRect;
        std::string longLabel, shortLabel, tinyLabel;
        std::string label;  // the form drawn
    };

    // `appManager` and `iconView` may be null (a bar with no counts, a grid that is not told).
    LMStatsControl(LMAppManager* appManager, LMIconView* iconView, StatsControlHost& host, Preferences& userDefaults);
    ~LMStatsControl() override;
    LMStatsControl(const LMStatsControl&) = delete;
    LMStatsControl& operator=(const LMStatsControl&) = delete;

    // The bar's observer table on `userDefaults` (built afresh): its own default and the
    // panel's colour keys it follows.
    static ObserverTable vaneKeyPathObservers(Preferences& userDefaults);
    static void registerDefaults(Preferences& userDefaults);
    // The button's group for a group the grid may show (a flat or missing variant).
    static std::int64_t groupForGroup(std::int64_t group);

    // The layout is loaded: measure the right margin, observe, recolour, select the grid's group, subscribe.
    void awakeFromNib();
    // The bar leaves its superview: stop observing and unsubscribe.
    void removeFromSuperview();

    void setCountForButtonAtIndex(std::int64_t count, std::size_t index);
    void selectButtonForGroup(std::int64_t group);
    void selectButtonAtIndex(std::int64_t index);
    std::int64_t indexOfSelectedButton() const;
    std::int64_t groupForSelectedButton() const;
    void selectNextButton();
    void selectPreviousButton();
    bool handleKeyDown(const KeyEvent& event);
    bool handleKeyUp(const KeyEvent&) { return false; }
    std::int64_t calcButtonsTotalWidth();
    void frameDidChange();
    // The narrowest superview that still shows every tiny label whole, with the room the
    // layout keeps left and right of the bar (for the panel's close and gear buttons).
    // Tiny labels carry no count, so this does not change as the catalog does.
    double minimumSuperviewWidth();
    void updateColors();
    void drawRect(Canvas& canvas) const;

    // Mouse, in the bar's coordinates.
    void mouseDown(Point point);
    void mouseDragged(Point point) { mouseDown(point); }
    void mouseUp(Point point);
    // The pointer moved over the bar with no button held; it entered and left tracking rectangles.
    void mouseMoved(Point point);
    void mouseExited();

    // A drag (of icons or files) over the bar, in the bar's coordinates. The bar never takes
    // the drop; resting on a button for the spring-loading delay shows its group.
    void dragEntered(Point point) { dragMovedOver(point); }
    void dragMovedOver(Point point);
    void dragExited() { cancelDragTimer(); }
    void dragEnded() { cancelDragTimer(); }
    void dragTimerFired();

    const std::array<Button, kButtonCount>& buttons() const { return _buttons; }
    LabelForm labelForm() const { return _labelForm; }
    const Rect& usedFrame() const { return _usedFrame; }
    std::int64_t dragButton() const { return _dragBtn; }
    bool isDragTimerPending() const { return _dragTimer.isPending(); }
    const Color& fgColor() const { return _fgColor; }
    const Color& bgColor() const { return _bgColor; }
    const TextAttributes& labelAttributes() const { return _fgAttribs; }

    void observeValueForKeyPath(const std::string& keyPath, Observable* object, const KeyValueChange& change,
                                void* context) override;

private:
    void setLabelForm(LabelForm form);
    void clearTempStates();
    void selectOnly(std::size_t index);
    std::int64_t lastButtonContaining(Point point) const;
    void cancelDragTimer();
    void updateCount(std::size_t index);
    std::int64_t countOfList(std::size_t index) const;
    void showGroupInGrid(std::int64_t group);

    LMAppManager* _appManager;
    LMIconView* _iconView;
    StatsControlHost& _host;
    Preferences& _userDefaults;
    std::array<Button, kButtonCount> _buttons;
    float _winAlpha = 0.85f;
    Color _fgColor = Color::white();
    Color _bgColor = Color::black();
    TextAttributes _fgAttribs;
    LabelForm _labelForm = LabelForm::Long;
    Rect _usedFrame;
    std::int64_t _rightMargin = 0;
    std::array<bool, kButtonCount> _pointerInside{};
    OneShotTimer _dragTimer;
    std::int64_t _dragBtn = -1;
    ObserverTable _observerTable;
    bool _observing = false;
};

}  // namespace lumo
