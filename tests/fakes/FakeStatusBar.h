#pragma once
// A tray for tests: it hands out items that record what the controller and the
// view did with them (length, images, menu, redraws, beeps, menus popped up).

#include <functional>
#include <memory>
#include <vector>

#include "shell/StatusItem.h"

namespace lumo::testing {

class FakeStatusItem : public StatusItem {
public:
    void setLength(double points) override { length = points; }
    void setImage(ImageRef i) override { image = std::move(i); }
    void setAlternateImage(ImageRef i) override { alternateImage = std::move(i); }
    void setMenu(const Menu& m) override { menu = m; }
    void setHighlightMode(bool on) override { highlightMode = on; }
    void setView(LMStatusItemView* v) override { view = v; }
    void setNeedsDisplay(bool now) override { ++(now ? immediateRedraws : laterRedraws); }
    Size viewSize() const override { return size; }
    void drawStatusBarBackground(Canvas&, const Rect&, bool highlighted, bool dark) override {
        backgroundsHighlighted.push_back(highlighted);
        backgroundsDark.push_back(dark);
    }
    void popUpStatusItemMenu(const Menu& m) override {
        poppedUpMenus.push_back(m);
        if (whileMenuIsOpen) whileMenuIsOpen();
    }
    void beep() override { ++beeps; }

    Size size{24, 22};
    double length = -1;
    ImageRef image, alternateImage;
    Menu menu;
    bool highlightMode = false;
    LMStatusItemView* view = nullptr;
    int immediateRedraws = 0, laterRedraws = 0, beeps = 0;
    std::vector<bool> backgroundsHighlighted, backgroundsDark;
    std::vector<Menu> poppedUpMenus;
    std::function<void()> whileMenuIsOpen;  // runs while a popped-up menu is "open"
};

class FakeStatusBar : public StatusBar {
public:
    bool isAvailable() const override { return available; }
    bool supportsViews() const override { return views; }
    std::unique_ptr<StatusItem> statusItemWithVariableLength() override {
        if (!available) return nullptr;
        auto item = std::make_unique<FakeStatusItem>();
        last = item.get();
        ++itemsMade;
        return item;
    }
    double thickness() const override { return 22; }

    bool available = true;
    bool views = true;
    FakeStatusItem* last = nullptr;  // the newest item; valid while the controller keeps it
    int itemsMade = 0;
};

}  // namespace lumo::testing
