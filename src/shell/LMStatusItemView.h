#pragma once
// The status item drawn by Lumo itself: a quick click toggles the panel, a
// press held for half a second (or a right-click or Control-click) opens the
// item's menu, a file dragged onto it opens the panel so that it can be dropped
// on an application, and while the catalog scans the icon is a progress bar.

#include <cstdint>
#include <functional>
#include <memory>

#include "grid/GridEvents.h"
#include "platform/Menus.h"
#include "support/Image.h"
#include "support/RunLoop.h"

namespace lumo {

class Canvas;
class StatusItem;
struct Notification;

class LMStatusItemView {
public:
    static constexpr double kMenuDelay = 0.5;        // seconds a press is held before the menu opens
    static constexpr double kLengthPadding = 8;      // points beside the icon
    using DarkTest = std::function<bool()>;

    // Keeps `statusItem` (not owned: the controller owns both) and sets its length.
    // `isDark` answers whether the tray is dark; null means never.
    LMStatusItemView(StatusItem* statusItem, DarkTest isDark);
    ~LMStatusItemView();
    LMStatusItemView(const LMStatusItemView&) = delete;
    LMStatusItemView& operator=(const LMStatusItemView&) = delete;

    void setAction(std::function<void()> action) { _action = std::move(action); }
    // What files dragged onto the item do; the action itself when none is set. The
    // controller makes it open the panel only: a drag that toggled would close the
    // panel the files are meant for when it passes over the item a second time.
    void setDragAction(std::function<void()> action) { _dragAction = std::move(action); }
    StatusItem* statusItem() const { return _statusItem; }
    // Detaches the view from its item (the item is being removed).
    void setStatusItem(StatusItem* item) { _statusItem = item; }
    void setMenu(const Menu& menu);
    const Menu& menu() const { return _menu; }
    void performAction();

    // ---- events, in view coordinates ----
    void mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    void rightMouseDown(const MouseEvent& event);
    void draggingEntered();
    void draggingExited();
    void menuWillOpen();
    void menuDidClose();

    void drawRect(Canvas& canvas);

    // ---- notifications ----
    void showProgressStep(std::int64_t step, std::int64_t count);
    void darkModeChanged();

    // The icon the next drawing shows.
    ImageRef currentIcon() const;
    bool isHighlighted() const { return _shouldHiliteMenu; }
    bool isMenuTimerPending() const { return _menuTimer.isPending(); }
    bool darkModeOn() const { return _darkModeOn; }
    const ImageRef& progressImage() const { return _progressImage; }
    const ImageRef& altProgressImage() const { return _altProgressImage; }

private:
    void startMenuTimer();
    void openMenu();
    void resetMenu();
    void popUpMenu();
    void setHighlighted(bool on, bool now = false);
    bool pointInFrame(const MouseEvent& event) const;

    Menu _menu;
    OneShotTimer _menuTimer;
    bool _shouldHiliteMenu = false;
    ImageRef _image;
    ImageRef _altImage;
    ImageRef _progressImage;
    ImageRef _altProgressImage;
    bool _darkModeOn = false;
    DarkTest _isDark;
    std::function<void()> _action;
    std::function<void()> _dragAction;
    StatusItem* _statusItem;
    // Lets a pop-up learn that a menu action destroyed the view meanwhile.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lumo
